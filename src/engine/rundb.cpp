/*
 * Gives one procedure its own SQLite connection, registered with Qt under a unique name. The
 * object keeps that name rather than a handle, and execute and select look the connection up by it
 * for each statement. A statement that cannot be prepared or run goes through fail, which raises a
 * RunError with the driver's text.
 */
#include "engine/rundb.h"

#include "engine/runerror.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace qb::engine {

namespace {
// The value does not fit a positive int, so the cast makes it -2147467259, the number RunError
// then carries.
constexpr int UnspecifiedError = static_cast<int>(0x80004005u);

QAtomicInteger<quint64> connectionCounter;

[[noreturn]] void fail(const QSqlError &error)
{
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Unspecified database error");
    throw RunError(UnspecifiedError, text);
}
} // namespace

RunDb::RunDb(const QString &path)
    : m_name(QStringLiteral("qb-run-%1").arg(++connectionCounter))
{
    // SQLite creates a missing file when it opens one, so a wrong path has to be refused before
    // that.
    if (!QFileInfo::exists(path))
        throw RunError(UnspecifiedError,
                       QStringLiteral("Could not find file '%1'.").arg(path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        // Qt wants no handle left on a connection that is being removed, so the error is copied
        // and the handle emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        fail(error);
    }
}

RunDb::~RunDb()
{
    {
        // The inner block ends this handle before removeDatabase, for the same reason.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void RunDb::execute(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!query.prepare(sql))
        fail(query.lastError());
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        fail(query.lastError());
}

QList<QSqlRecord> RunDb::select(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        fail(query.lastError());
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        fail(query.lastError());
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    return rows;
}

} // namespace qb::engine
