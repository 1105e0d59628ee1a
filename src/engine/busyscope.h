#pragma once

#include <QPointer>

namespace qb {

// The busy pointer (SetBusy) on for the length of a scope, and off again however the scope ends.
// It goes off on the desk list it went on for, also when another window has become the active one
// meanwhile (the history window a command opened). A scope about to show a box releases it first.
class BusyScope
{
public:
    BusyScope();
    ~BusyScope() { release(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

    void release();

private:
    QPointer<QObject> m_list;
    bool m_on = true;
};

} // namespace qb
