#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace qb {

// One open connection to the database file that a connection string names, for the length of
// one procedure: it closes when it goes out of scope. The file is never created by opening it,
// so a missing file is an error rather than a new empty database. A locked file is waited for
// (busy timeout) instead of failing, since the editor and the scheduler write the same file.
// The file is used in write-ahead-log mode, so one process's open record set never holds back
// another's write. Text equality and order on the schema's NOCASE columns ignore letter case
// for every letter, not only for ASCII (InstallNoCaseCollation).
//
// Every failure raises EngineError with the number Unspecified and the database's description.
class Connection
{
public:
    static constexpr int BusyTimeoutMs = 15000;

    Connection(); // from g_ConnStr
    explicit Connection(const QString &connStr);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one statement with its values bound to the "?" in order; returns the rows it changed.
    int execute(const QString &sql, const QVariantList &values = {});
    // Runs one INSERT with its values bound and returns the number the database gave the new row.
    qint64 insert(const QString &sql, const QVariantList &values = {});
    // The value of a one-value statement (an aggregate such as MAX(ReportID)); null when no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // One statement with its values bound, run and ready to be read forward: what scalar, the
    // record sets and SelectRows walk.
    QSqlQuery query(const QString &sql, const QVariantList &values = {});

    QSqlDatabase &database() { return m_db; }

    // The database file that a connection string names.
    static QString dataSource(const QString &connStr);
    // The connection string for a database file.
    static QString connectionString(const QString &file);

private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace qb
