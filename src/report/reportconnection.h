#pragma once

#include "report/databasetable.h"
#include "report/reportdefinition.h"

#include <QSqlDatabase>
#include <QString>

namespace qb::report {

// One database connection for one run, under a name no other connection of the process uses,
// closed and removed when it goes out of scope. SQLite files are opened read-only and
// PostgreSQL sessions are set read-only: a report only reads.
class ReportConnection
{
public:
    // Throws FileNotFound for a missing SQLite file, LogOnRefused with the driver's text.
    ReportConnection(const ReportDefinition& definition, const LogOnInfo& logOn);
    ~ReportConnection();
    ReportConnection(const ReportConnection&) = delete;
    ReportConnection& operator=(const ReportConnection&) = delete;

    QSqlDatabase& database() { return m_db; }
    bool isSqlite() const { return m_sqlite; }

    // Where a relative SQLite path is looked for: the base folder, then the report file's folder.
    static QString resolveDatabaseFile(const ReportDefinition& definition);

private:
    void open(const ReportDefinition& definition, const LogOnInfo& logOn);
    void close();

    QString m_name;
    QSqlDatabase m_db;
    bool m_sqlite = false;
};

} // namespace qb::report
