#include "editors/packagestore.h"

#include "editors/packagedraft.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/engineerror.h"
#include "engine/transaction.h"

#include <QSqlQuery>

namespace qb {

namespace {

// Runs an insert and gives the id the database assigned to its row.
qint64 insert(Connection &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = db.query(sql, values);
    const QVariant id = query.lastInsertId();
    if (!id.isValid())
        throw EngineError(EngineError::Unspecified, QStringLiteral("The database gave the new row no number."));
    return id.toLongLong();
}

} // namespace

qint64 StorePackage(const PackageDraft &package)
{
    Connection db;
    Transaction transaction(db);
    const qint64 packageId = insert(
        db,
        QStringLiteral("INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, "
                       "Subject, Message, Destination, NextRunDate, BatchName, MailBatch) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {QStringLiteral("NONE"), package.recipients, package.frequency, package.runTime, FormatDate(package.startDate),
         FormatDate(package.endDate), package.subject, package.message, package.destination,
         FormatDate(package.startDate), package.title, package.mailBatch()});
    for (const PackageReport &report : package.reports) {
        const qint64 detailId = insert(db,
                                       QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, "
                                                      "ReportFormat) VALUES (?, ?, ?, ?)"),
                                       {packageId, report.key, report.path, package.format});
        for (const QString &value : report.parameterValues)
            db.execute(QStringLiteral("INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, ?)"),
                       {packageId, detailId, value});
    }
    transaction.commit();
    return packageId;
}

} // namespace qb
