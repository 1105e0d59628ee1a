/*
 * Runs one statement through the connection and copies its records into a list, which the caller
 * gets whole or, after an error, not at all.
 */
#include "engine/selectrows.h"

#include "engine/connection.h"
#include "engine/engineerror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qb {

QList<QSqlRecord> SelectRows(Connection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = connection.query(sql, values);
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    // next() gives false at the end of the rows and on a failed read alike; without this check a
    // broken read would pass for a short result.
    if (query.lastError().isValid())
        throw EngineError::fromSql(query.lastError());
    return rows;
}

} // namespace qb
