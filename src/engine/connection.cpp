#include "engine/connection.h"

#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/nocasecollation.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace qb {

namespace {
const QLatin1String SourceTag("Data Source=");

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qb-connection-%1").arg(++counter);
}

// The file is kept in write-ahead-log mode: a record set that an editor window walks row by row
// then holds no lock that makes the scheduler's writes wait and fail "database is locked", and
// the sqlite3 tool still reads the file. The mode is stored in the file (the template is made in
// it); a live file made before is switched over once. A file that holds no database (empty,
// damaged) is left exactly as it is, and one whose file system cannot keep the log stays in its
// old mode: the statements that follow report what is wrong with it.
void useWriteAheadLog(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode")) || !query.next() ||
        query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        return;
    if (!query.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1")) || !query.next())
        return;
    query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
}
} // namespace

EngineError EngineError::fromSql(const QSqlError &error)
{
    QString description = error.databaseText();
    if (description.isEmpty())
        description = error.driverText();
    if (description.isEmpty())
        description = error.text();
    return EngineError(Unspecified, description);
}

QString Connection::dataSource(const QString &connStr)
{
    const qsizetype at = connStr.indexOf(SourceTag, 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : connStr.mid(at + SourceTag.size());
}

QString Connection::connectionString(const QString &file)
{
    return QLatin1String("Provider=QSQLITE;") + SourceTag + file;
}

Connection::Connection() : Connection(g_ConnStr) {}

Connection::Connection(const QString &connStr) : m_name(nextConnectionName())
{
    const QString file = dataSource(connStr);
    if (file.isEmpty())
        throw EngineError(EngineError::Unspecified, QStringLiteral("The connection string names no database file."));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    // mode=rw: open an existing file only, never make a new empty one in its place.
    m_db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                         QLatin1String("?mode=rw"));
    m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!m_db.open()) {
        const EngineError error = EngineError::fromSql(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw error;
    }
    try {
        InstallNoCaseCollation(m_db);
    } catch (...) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw;
    }
    useWriteAheadLog(m_db);
}

Connection::~Connection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlQuery Connection::query(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw EngineError::fromSql(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EngineError::fromSql(query.lastError());
    return query;
}

int Connection::execute(const QString &sql, const QVariantList &values)
{
    return query(sql, values).numRowsAffected();
}

qint64 Connection::insert(const QString &sql, const QVariantList &values)
{
    const QVariant id = query(sql, values).lastInsertId();
    if (!id.isValid())
        throw EngineError(EngineError::Unspecified, QStringLiteral("The database gave the new row no number."));
    return id.toLongLong();
}

QVariant Connection::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query(sql, values);
    if (!q.next()) {
        if (q.lastError().isValid())
            throw EngineError::fromSql(q.lastError());
        return QVariant();
    }
    return q.value(0);
}

} // namespace qb
