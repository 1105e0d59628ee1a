#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

namespace qb {

class Connection;

// Every row of one statement with bound values, read at once, so that no read stays open while
// the caller writes to the same tables (another connection's write would wait for it).
QList<QSqlRecord> SelectRows(Connection &connection, const QString &sql, const QVariantList &values = {});

// A field of such a row as text; a null field gives the empty text.
inline QString FieldText(const QSqlRecord &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

} // namespace qb
