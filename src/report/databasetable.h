#pragma once

#include <QList>
#include <QString>

namespace qb::report {

// The log-on a run connects with.
struct LogOnInfo
{
    QString server;   // empty: the definition's host
    QString database; // empty: the definition's database
    QString user;
    QString password;
    bool isSet = false;
};

// A table the report reads. All tables of a report share its one data source, so the log-on
// given to any of them is the report's log-on; the engine uses the first table's that was set.
class DatabaseTable
{
public:
    explicit DatabaseTable(QString name) : m_name(std::move(name)) {}

    QString Name() const { return m_name; }
    // Stores the log-on for the next run; the connection is made (and refused) when the report
    // runs. Empty server and database leave the definition's. SQLite takes no log-on.
    void SetLogOnInfo(const QString& server, const QString& database, const QString& user,
                      const QString& password);
    const LogOnInfo& logOnInfo() const { return m_logOn; }

private:
    QString m_name;
    LogOnInfo m_logOn;
};

class DatabaseTables
{
public:
    int Count() const { return int(m_tables.size()); }
    // From 1; throws IndexOutOfRange.
    DatabaseTable& Item(int i);
    DatabaseTable& operator()(int i) { return Item(i); }
    void append(const QString& name) { m_tables.append(DatabaseTable(name)); }
    // The log-on a run uses: the first table's that was set, else none.
    LogOnInfo effectiveLogOn() const;

private:
    QList<DatabaseTable> m_tables;
};

} // namespace qb::report
