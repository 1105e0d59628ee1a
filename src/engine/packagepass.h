#pragma once

#include "engine/errorinfo.h"
#include "engine/package.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <optional>

namespace qb {

struct RunContext;

// One pass over the packages: every eligible package that is due has each of its reports
// exported to its destination folder, is mailed when it is to be mailed, moves on by its
// frequency and gets a success row. A package that fails (a report in a format the program does
// not export and a destination that is no writable folder among the reasons, found before
// anything is exported) gets a failure row and an alert, stays due, and the pass goes on with
// the next package. Only a failure outside the packages (the database cannot be read) ends the
// pass early, and a write that fails: no package runs until the database takes writes again
// (PassWrites). The pass never lets an error out and always ends with Timer1 on.
class PackagePass
{
public:
    explicit PackagePass(const RunContext &context);
    // False when any failure was recorded.
    bool run();

    // What running one package at once came to; the error of a failure.
    struct RunNowResult
    {
        enum class Outcome { Success, Failure, NotFound };
        Outcome outcome = Outcome::NotFound;
        ErrorInfo error;
    };
    // Runs the one package ReportID at once, whatever its dates and due time say, by the same
    // steps as a pass: its reports are exported (Excel as data only, without the scheduled Excel
    // layout) and mailed, and it gets a success row, or the failure row and the alert. Its
    // NextRunDate stays, so it still runs at its scheduled time, and Timer1 is not touched.
    // NotFound: there is no such package (it was deleted).
    RunNowResult runNow(int reportId);

    // The recipient count of a RecipientList and g_Recipients filled from it (element 0 empty).
    static int splitRecipients(const QString &recipients);

private:
    bool runCandidate(qint64 id, const QDate &today);
    bool runRow(const Package &package);
    // "Package "Name" (id): ", with the report being exported named.
    QString failureSubject(const Package &package) const;
    void runPackage(const Package &package);
    void checkExports(const Package &package);
    void exportReport(const Package::Report &report, const QString &fileName, int attachment);
    // The failure row (what and the cause's description) and the alert, whose error it returns.
    ErrorInfo recordFailure(const QString &id, const QString &what, const ErrorInfo &cause);

    const RunContext &m_context;
    bool m_runNow = false;
    // The title of the package's report being exported, for naming it in a failure.
    std::optional<QString> m_currentReport;
    // What the run sent ("mailed", "exported") while it is being recorded.
    QString m_sentUnrecorded;
    // A write of this pass failed: no further package runs in it.
    bool m_writeFailed = false;
};

} // namespace qb
