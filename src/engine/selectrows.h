#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

namespace qb {

class Connection;

// Every row of one statement with bound values, read at once: the passes walk their schedules
// while they write to the same tables, as a client-side result does.
QList<QSqlRecord> SelectRows(Connection &connection, const QString &sql, const QVariantList &values = {});

// A field of such a row as text; a null field gives the empty text.
inline QString FieldText(const QSqlRecord &row, const char *column)
{
    return row.value(QString::fromLatin1(column)).toString();
}

} // namespace qb
