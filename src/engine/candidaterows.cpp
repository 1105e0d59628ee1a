#include "engine/candidaterows.h"

#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/engineerror.h"

#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qb {

const CandidateRows::Table CandidateRows::Schedules{"ReportScheduler", "NextRun", "RunAt", "ReportScheduler_Due"};
const CandidateRows::Table CandidateRows::Packages{"ReportBatch", "NextRunDate", "RunTime", "ReportBatch_Due"};

namespace {

// Whether a row's next run date and run time are both in the stored form: a real date
// (date(x, '+0 days') turns a day that does not exist into another one, and the due test reads
// no year 0) and a time of day from 00:00 to 23:59.
QString storedForm(const CandidateRows::Table &t)
{
    return QStringLiteral("%1 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]' "
                          "AND date(%1, '+0 days') = %1 COLLATE BINARY AND %1 NOT GLOB '0000*' "
                          "AND %2 GLOB '[0-2][0-9]:[0-5][0-9]' AND %2 < '24:00' COLLATE BINARY")
        .arg(QLatin1String(t.dateColumn), QLatin1String(t.timeColumn));
}

// The two keys of a row. For a row in the stored form: its next run date, or NULL when that lies
// after its end date (it cannot fall due before it ends), and its run time. For a row in any
// other form: '' and '', which sort before every date, so that the row always reaches the due
// test. The keys hold only digits, '-' and ':', and every comparison is BINARY, so the index
// orders alike under the program's NOCASE and the sqlite3 tool's own.
QString dateKey(const CandidateRows::Table &t)
{
    return QStringLiteral("(CASE WHEN %1 THEN CASE WHEN %2 > EndDate COLLATE BINARY THEN NULL ELSE %2 END "
                          "ELSE '' END)")
        .arg(storedForm(t), QLatin1String(t.dateColumn));
}

QString timeKey(const CandidateRows::Table &t)
{
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE '' END)").arg(storedForm(t), QLatin1String(t.timeColumn));
}

} // namespace

QString CandidateRows::indexStatement(const Table &t)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3, %4)")
        .arg(QLatin1String(t.indexName), QLatin1String(t.name), dateKey(t), timeKey(t));
}

QString CandidateRows::statement(const Table &t)
{
    // Two ranges of the index: rows of earlier days (and those in other forms) whose run time
    // has come, and today's rows whose run time has come. Today's later runs, the future and
    // the ended rows are never read.
    const QString date = dateKey(t);
    const QString time = timeKey(t);
    const QString eligible = QStringLiteral("StartDate <= ? AND EndDate >= ?");
    return QStringLiteral("SELECT ReportID FROM %1 WHERE %2 < ? AND (%2 = '' OR %3 <= ?) AND %4 "
                          "UNION ALL SELECT ReportID FROM %1 WHERE %2 = ? AND %3 <= ? AND %4")
        .arg(QLatin1String(t.name), date, time, eligible);
}

QList<qint64> CandidateRows::select(Connection &connection, const Table &t, const QDateTime &now)
{
    const QString today = FormatDate(now.date());
    const QString time = now.time().toString(QStringLiteral("hh:mm"));
    QSqlQuery query = connection.query(statement(t), {today, time, today, today, today, time, today, today});
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    if (query.lastError().isValid())
        throw EngineError::fromSql(query.lastError());
    // The passes run their rows in the order in which they were stored.
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool CandidateRows::readsThroughIndex(Connection &connection, const Table &t)
{
    QSqlQuery plan = connection.query(QStringLiteral("EXPLAIN QUERY PLAN ") + statement(t),
                                      QVariantList(8, QStringLiteral("2000-01-01")));
    const QString step = QStringLiteral("USING INDEX %1 ").arg(QLatin1String(t.indexName));
    int steps = 0;
    while (plan.next())
        steps += plan.value(3).toString().contains(step) ? 1 : 0;
    return steps == 2;
}

void CandidateRows::ensureIndex(Connection &connection, const Table &t)
{
    static QMutex mutex;
    static QSet<QString> done;
    const QString key = connection.database().databaseName() + QLatin1Char('|') + QLatin1String(t.name);
    {
        QMutexLocker lock(&mutex);
        if (done.contains(key))
            return;
        done.insert(key);
    }
    try {
        // An index of that name made by another version of the program may hold other keys;
        // the query would then pass it by and read every row.
        if (readsThroughIndex(connection, t))
            return;
        connection.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(t.indexName)));
        connection.execute(indexStatement(t));
    } catch (const EngineError &) {
        // A database that cannot be changed (read-only, busy) is read without the index.
    }
}

} // namespace qb
