#pragma once

#include <QDateTime>
#include <QSqlRecord>
#include <QString>

namespace qb {

struct RunContext;

// One pass over the packages: every eligible package that is due has each of its reports
// exported to its destination folder, is mailed when it is to be mailed, moves on by its
// frequency and gets a success row. A failure ends the pass with a failure row and an alert;
// the pass never lets an error out and always ends with Timer1 on.
class PackagePass
{
public:
    explicit PackagePass(const RunContext &context);
    // False when the pass ended through its failure path.
    bool run();

    // The recipient count of a RecipientList and g_Recipients filled from it (element 0 empty).
    static int splitRecipients(const QString &recipients);

private:
    void runPackage(const QSqlRecord &package);
    void exportReport(const QSqlRecord &package, const QSqlRecord &detail, int attachment);

    const RunContext &m_context;
};

} // namespace qb
