#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>

#include <optional>

namespace qb {

struct ErrorInfo;
struct RunContext;

// One pass over the packages: every eligible package that is due has each of its reports
// exported to its destination folder, is mailed when it is to be mailed, moves on by its
// frequency and gets a success row. A package that fails gets a failure row and an alert, stays
// due, and the pass goes on with the next package; only a failure outside the packages (the
// database cannot be read) ends the pass early. The pass never lets an error out and always
// ends with Timer1 on.
class PackagePass
{
public:
    explicit PackagePass(const RunContext &context);
    // False when any failure was recorded.
    bool run();

    // The recipient count of a RecipientList and g_Recipients filled from it (element 0 empty).
    static int splitRecipients(const QString &recipients);

private:
    bool runRow(const QSqlRecord& package);
    void runPackage(const QSqlRecord &package);
    void exportReport(const QSqlRecord &package, const QSqlRecord &detail, int attachment);
    void recordFailure(const QString& id, const ErrorInfo& error) const;

    const RunContext &m_context;
    // The title of the package's report being exported, for naming it in a failure.
    std::optional<QString> m_currentReport;
};

} // namespace qb
