#pragma once

#include "engine/sharedprocedures.h"

namespace qb {

// The busy pointer on for the length of a command, and off again however the command ends; a
// command that is about to show a box switches it off first.
class BusyScope
{
public:
    BusyScope() { SetBusy(true); }
    ~BusyScope() { release(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    void release()
    {
        if (m_on)
            SetBusy(false);
        m_on = false;
    }

private:
    bool m_on = true;
};

} // namespace qb
