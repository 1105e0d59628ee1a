#pragma once

#include <QString>

#include <functional>

namespace qb {

// The steps of a desk window's loading that read the database. When the database cannot be
// read (its file missing or damaged, a table gone), the user is told that a fresh data source is
// made, CheckDatabase makes the live file from the template when it is missing, and the step runs
// again: once per loading. A step that still fails, and any other failure, shows the standard
// error box, and loading ends there.
class DeskLoading
{
public:
    static const QString &DataSourceMessage();

    // False when the step failed in the end; its error has been shown.
    bool run(const std::function<void()> &step);

private:
    bool m_recovered = false;
};

} // namespace qb
