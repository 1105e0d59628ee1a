/*
 * Keeps a report's tables in a list numbered from 1 and picks from them the log-on for a run.
 */
#include "report/databasetable.h"

#include "report/reporterror.h"

namespace qb::report {

void DatabaseTable::SetLogOnInfo(const QString& server, const QString& database,
                                 const QString& user, const QString& password)
{
    // Replaces the whole log-on and marks it as set, even when the texts are empty.
    m_logOn = LogOnInfo{server, database, user, password, true};
}

DatabaseTable& DatabaseTables::Item(int i)
{
    if (i < 1 || i > m_tables.size())
        throw ReportError(
            ReportError::IndexOutOfRange,
            QStringLiteral("Subscript out of range: table %1 does not exist (there are %2).")
                .arg(i)
                .arg(m_tables.size()));
    return m_tables[i - 1];
}

LogOnInfo DatabaseTables::effectiveLogOn() const
{
    // List order decides, not which log-on was set last.
    for (const DatabaseTable& t : m_tables)
        if (t.logOnInfo().isSet)
            return t.logOnInfo();
    return {};
}

} // namespace qb::report
