#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace qb {

class Connection;

// A forward-only, read-only walk over the rows of one statement with bound values:
//
//     RecordSet rs(QStringLiteral("SELECT ParName, ParValue FROM ReportParameter WHERE ReportID = ?"), {id});
//     for (; !rs.eof(); rs.moveNext()) use(rs.text("ParValue"));
//
// Fields are read by column name (letter case ignored) or by position. A record set made without
// a connection opens its own from g_ConnStr and closes it with itself.
class RecordSet
{
public:
    RecordSet(const QString &sql, const QVariantList &values = {});
    RecordSet(Connection &connection, const QString &sql, const QVariantList &values = {});
    ~RecordSet();
    RecordSet(const RecordSet &) = delete;
    RecordSet &operator=(const RecordSet &) = delete;

    bool eof() const { return m_eof; }
    void moveNext();

    QVariant field(const QString &name) const;
    QVariant field(int position) const;
    // Every field of the current row, for procedures that take a whole row.
    QSqlRecord record() const;
    // The field as text; a null field gives the empty text.
    QString text(const QString &name) const { return field(name).toString(); }

private:
    void open(Connection &connection, const QString &sql, const QVariantList &values);

    std::unique_ptr<Connection> m_own; // declared before the query, so the query goes first
    std::unique_ptr<QSqlQuery> m_query;
    bool m_eof = true;
};

} // namespace qb
