#include "engine/selectrows.h"

#include "engine/connection.h"
#include "engine/engineerror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qb {

QList<QSqlRecord> SelectRows(Connection &connection, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw EngineError::fromSql(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw EngineError::fromSql(query.lastError());
    QList<QSqlRecord> rows;
    while (query.next())
        rows.append(query.record());
    if (query.lastError().isValid())
        throw EngineError::fromSql(query.lastError());
    return rows;
}

} // namespace qb
