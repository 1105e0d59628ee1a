#pragma once

#include <QTemporaryDir>

namespace qb::report {

// The temporary folder a mailed export is written into, removed with the object whether the
// mail went out or the run failed. Its name carries the process id (quillbay-export-1234-...),
// so that a later start can tell what a killed process left behind from folders still in use.
class ExportTempFolder : public QTemporaryDir
{
public:
    ExportTempFolder();

    // Removes the folders of processes that no longer run; returns how many.
    static int removeAbandoned();
};

} // namespace qb::report
