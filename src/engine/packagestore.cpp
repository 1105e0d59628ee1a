/*
 * Reads and writes packages through short-lived connections, one per public call. Reads go through
 * two shared helpers, one that finds a package row and one that collects reports with their
 * values, so a caller gets plain copies and holds no cursor. Writes of several statements run
 * inside a transaction that counts only once commit is reached; an error thrown earlier leaves the
 * tables as they were. A package spans three tables tied by ReportID and DetailID, and the run
 * history is a fourth that deleting a package does not touch.
 */
#include "engine/packagestore.h"

#include "engine/candidaterows.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/globals.h"
#include "engine/selectrows.h"
#include "engine/transaction.h"

#include <QHash>
#include <QSqlRecord>

namespace qb {

namespace {

// Shared by the single read and the full list; a field that packageOf() reads has to be named here
// too.
const QString Columns = QStringLiteral("ReportID, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, "
                                       "Message, Destination, NextRunDate, BatchName, MailBatch");

Package packageOf(const QSqlRecord &row)
{
    // The reports are left empty; findWhere() fills them when asked, and all() hands the package
    // out as it is.
    Package p;
    p.id = row.value(QStringLiteral("ReportID")).toLongLong();
    p.recipients = FieldText(row, "Recipients");
    p.frequency = FieldText(row, "Frequency");
    p.runTime = StoredTime::fromText(FieldText(row, "RunTime"));
    p.startDate = StoredDate::fromText(FieldText(row, "StartDate"));
    p.endDate = StoredDate::fromText(FieldText(row, "EndDate"));
    p.subject = FieldText(row, "Subject");
    p.message = FieldText(row, "Message");
    p.destination = FieldText(row, "Destination");
    p.nextRun = StoredDate::fromText(FieldText(row, "NextRunDate"));
    p.name = FieldText(row, "BatchName");
    p.mailed = ReadStoredFlag(FieldText(row, "MailBatch"));
    return p;
}

Package::Report reportOf(const QSqlRecord &row)
{
    Package::Report r;
    r.detailId = row.value(QStringLiteral("DetailID")).toLongLong();
    r.packageId = row.value(QStringLiteral("ReportID")).toLongLong();
    r.title = FieldText(row, "ReportTitle");
    r.path = FieldText(row, "ReportPath");
    r.format = FieldText(row, "ReportFormat");
    return r;
}

// The reports and their values in two statements, however many reports there are.
QList<Package::Report> reportsWhere(Connection &db, const QString &condition, qint64 id)
{
    // The condition goes into both statements as SQL text, the second time inside the subselect on
    // ReportBatchDtls. It must therefore name columns of that table and hold exactly one
    // placeholder, since id is bound once per statement.
    QList<Package::Report> reports;
    QHash<qint64, qsizetype> indexOf;
    for (const QSqlRecord &row :
         SelectRows(db,
                    QStringLiteral("SELECT DetailID, ReportID, ReportTitle, ReportPath, ReportFormat FROM "
                                   "ReportBatchDtls WHERE %1 ORDER BY DetailID")
                        .arg(condition),
                    {id})) {
        reports.append(reportOf(row));
        // Positions are kept, not pointers, because the list may move its elements as it grows.
        // Reports 7 and 9 land at 0 and 1, so a value row with DetailID 9 is added to reports[1].
        indexOf.insert(reports.last().detailId, reports.size() - 1);
    }
    // Without reports there are no values to fetch, so the second statement is spared.
    if (reports.isEmpty())
        return reports;
    for (const QSqlRecord &row : SelectRows(
             db,
             QStringLiteral("SELECT DetailID, ParValue FROM ReportBatchPar WHERE DetailID IN (SELECT DetailID FROM "
                            "ReportBatchDtls WHERE %1) ORDER BY DetailID, ParID")
                 .arg(condition),
             {id})) {
        // A report another writer added between the two statements is not one of these.
        const auto report = indexOf.constFind(row.value(0).toLongLong());
        if (report != indexOf.cend())
            reports[*report].values.append(row.isNull(1) ? QVariant() : row.value(1)); // NULL of any type
    }
    return reports;
}

std::optional<Package> findWhere(const QString &connStr, const QString &condition, const QVariantList &values,
                                 PackageStore::Reports reports)
{
    Connection db(connStr);
    const QList<QSqlRecord> rows = SelectRows(
        db, QStringLiteral("SELECT %1 FROM ReportBatch WHERE %2 ORDER BY ReportID").arg(Columns, condition), values);
    if (rows.isEmpty())
        return std::nullopt;
    Package p = packageOf(rows.first());
    // The reports are looked up by the id just read, not by the caller's values, which may be a
    // name.
    if (reports == PackageStore::Reports::With)
        p.reports = reportsWhere(db, QStringLiteral("ReportID = ?"), p.id);
    return p;
}

// Both ids in the report must be set already. Rows are written in list order, and the caller's
// transaction keeps them together with its other writes.
void insertValues(Connection &db, const Package::Report &report)
{
    for (const QVariant &value : report.values)
        db.execute(QStringLiteral("INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, ?)"),
                   {report.packageId, report.detailId, value});
}

// Opens no transaction of its own: the callers hold one, so that a failure between the deletes
// cannot leave reports without their package.
void deletePackageRows(Connection &db, qint64 packageId)
{
    db.execute(QStringLiteral("DELETE FROM ReportBatch WHERE ReportID = ?"), {packageId});
    db.execute(QStringLiteral("DELETE FROM ReportBatchDtls WHERE ReportID = ?"), {packageId});
    db.execute(QStringLiteral("DELETE FROM ReportBatchPar WHERE ReportID = ?"), {packageId});
}

} // namespace

// The string is copied when the store is made; a later change of g_ConnStr does not reach it.
PackageStore::PackageStore() : m_connStr(g_ConnStr) {}

PackageStore::PackageStore(const QString &connStr) : m_connStr(connStr) {}

std::optional<Package> PackageStore::find(qint64 id, Reports reports) const
{
    return findWhere(m_connStr, QStringLiteral("ReportID = ?"), {id}, reports);
}

std::optional<Package> PackageStore::findByName(const QString &name, Reports reports) const
{
    return findWhere(m_connStr, QStringLiteral("BatchName = ?"), {name}, reports);
}

std::optional<Package> PackageStore::findEligible(qint64 id, const QDate &today) const
{
    // The one day is bound to both limits, and both include it: a package that starts and ends
    // today is still found.
    const QString day = FormatDate(today);
    return findWhere(m_connStr, QStringLiteral("ReportID = ? AND StartDate <= ? AND EndDate >= ?"), {id, day, day},
                     Reports::With);
}

QList<qint64> PackageStore::candidates(const QDateTime &now) const
{
    Connection db(m_connStr);
    // Comes before the select so that the query can use the index. Only ids leave this call; the
    // pass reads each package again and does the exact due test itself.
    CandidateRows::ensureIndex(db, CandidateRows::Packages);
    return CandidateRows::select(db, CandidateRows::Packages, now);
}

QList<Package> PackageStore::all() const
{
    Connection db(m_connStr);
    QList<Package> packages;
    for (const QSqlRecord &row :
         SelectRows(db, QStringLiteral("SELECT %1 FROM ReportBatch ORDER BY ReportID").arg(Columns)))
        packages.append(packageOf(row));
    return packages;
}

std::optional<Package::Report> PackageStore::findReport(qint64 detailId) const
{
    Connection db(m_connStr);
    // The same helper serves a single report, as DetailID is a column of ReportBatchDtls as well;
    // the list then holds one report or none.
    const QList<Package::Report> reports = reportsWhere(db, QStringLiteral("DetailID = ?"), detailId);
    if (reports.isEmpty())
        return std::nullopt;
    return reports.first();
}

QList<Package::Report> PackageStore::reportsOf(qint64 packageId) const
{
    Connection db(m_connStr);
    return reportsWhere(db, QStringLiteral("ReportID = ?"), packageId);
}

qint64 PackageStore::insert(const Package &package) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // The package row goes first because its new id is needed by the report rows. ClientName gets
    // a fixed text that no read here asks for.
    const qint64 packageId = db.insert(
        QStringLiteral("INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, "
                       "Subject, Message, Destination, NextRunDate, BatchName, MailBatch) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("NONE"), package.recipients, package.frequency, package.runTime.text(),
         package.startDate.text(), package.endDate.text(), package.subject, package.message, package.destination,
         package.nextRun.text(), package.name, StoredFlag(package.mailed)});
    // Taken by value so that the new ids can be set on the copy. The caller's package keeps its
    // old ids, which play no part in what is stored.
    for (Package::Report report : package.reports) {
        report.packageId = packageId;
        report.detailId = db.insert(QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, "
                                                   "ReportFormat) VALUES (?, ?, ?, ?)"),
                                    {packageId, report.title, report.path, report.format});
        insertValues(db, report);
    }
    transaction.commit();
    return packageId;
}

void PackageStore::setValues(const Package::Report &report) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // The old values go by DetailID, but the new rows also carry the report's packageId. It must
    // be the right one, as deleting a package finds its values by ReportID.
    db.execute(QStringLiteral("DELETE FROM ReportBatchPar WHERE DetailID = ?"), {report.detailId});
    insertValues(db, report);
    transaction.commit();
}

void PackageStore::remove(qint64 packageId) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    deletePackageRows(db, packageId);
    transaction.commit();
}

std::optional<PackageStore::RemovedReport> PackageStore::removeReport(qint64 detailId, EmptyPackage emptyPackage) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // The owner has to be read before the report row is deleted, since that row is the only link
    // to the package used here.
    const QVariant owner =
        db.scalar(QStringLiteral("SELECT ReportID FROM ReportBatchDtls WHERE DetailID = ?"), {detailId});
    if (owner.isNull())
        return std::nullopt;
    RemovedReport removed;
    removed.packageId = owner.toLongLong();
    db.execute(QStringLiteral("DELETE FROM ReportBatchDtls WHERE DetailID = ?"), {detailId});
    db.execute(QStringLiteral("DELETE FROM ReportBatchPar WHERE DetailID = ?"), {detailId});
    // Counted after the delete, within the same transaction. If package 5 holds reports 11 and 12,
    // removing 11 returns 5 and 1; removing 12 next returns 5 and 0, and only then can the package
    // go too.
    removed.remaining =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportBatchDtls WHERE ReportID = ?"), {owner}).toInt();
    if (removed.remaining == 0 && emptyPackage == EmptyPackage::Remove)
        deletePackageRows(db, removed.packageId);
    transaction.commit();
    return removed;
}

void PackageStore::recordRun(qint64 id, const StoredDate &ranFor, const std::optional<QDate> &next,
                             const QDateTime &stamp) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // A run at once passes no date and adds just the history row. Otherwise the stored text must
    // still equal ranFor's text, so StoredDate has to give back what was read. When it differs,
    // the update matches nothing and the success row is added all the same.
    if (next)
        db.execute(QStringLiteral("UPDATE ReportBatch SET NextRunDate = ? WHERE ReportID = ? AND NextRunDate = ?"),
                   {FormatDate(*next), id, ranFor.text()});
    db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success) VALUES (?, ?, ?)"),
               {QString::number(id), BatchHistoryStamp(stamp), QStringLiteral("T")});
    transaction.commit();
}

// NextRunDate is not touched, which is what keeps a failed package due. The id is text so that it
// can be empty, and a single insert needs no transaction.
void PackageStore::recordFailure(const QString &id, const QDateTime &stamp, const QString &errMsg) const
{
    Connection db(m_connStr);
    db.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, ErrMsg) VALUES (?, ?, ?, ?)"),
               {id, BatchHistoryStamp(stamp), QStringLiteral("F"), errMsg});
}

void PackageStore::addWizardParameters(const QString &reportKey, const QList<StoredParameter> &parameters) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // Rows are only added: those already stored under the key stay, and an empty list writes
    // nothing.
    for (const StoredParameter &p : parameters)
        db.execute(QStringLiteral("INSERT INTO tmpPar (rptName, parName, parValue) VALUES (?, ?, ?)"),
                   {reportKey, p.name, p.value});
    transaction.commit();
}

} // namespace qb
