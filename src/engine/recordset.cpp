/*
 * Runs one SQL statement and walks its rows forwards, raising database errors met on the way as
 * EngineError. Both constructors end in open(), which runs the query and steps at once to the
 * first row, so eof() can be asked straight away and is true for an empty result. The field
 * readers work on the current row and throw once the walk is over.
 */
#include "engine/recordset.h"

#include "engine/connection.h"
#include "engine/engineerror.h"

#include <QSqlError>
#include <QSqlRecord>

namespace qb {

namespace {
// The numbers the old data-access objects gave these two mistakes of a caller.
constexpr int NoCurrentRecord = 3021;
constexpr int ItemNotFound = 3265;
} // namespace

RecordSet::RecordSet(const QString &sql, const QVariantList &values) : m_own(std::make_unique<Connection>())
{
    open(*m_own, sql, values);
}

RecordSet::RecordSet(Connection &connection, const QString &sql, const QVariantList &values)
{
    open(connection, sql, values);
}

// Defined here because unique_ptr needs the complete Connection type to delete it, and the header
// only declares it.
RecordSet::~RecordSet() = default;

void RecordSet::open(Connection &connection, const QString &sql, const QVariantList &values)
{
    m_query = std::make_unique<QSqlQuery>(connection.query(sql, values));
    moveNext();
}

void RecordSet::moveNext()
{
    m_eof = !m_query->next();
    // next() returns false both after the last row and on an error; only lastError() tells them
    // apart.
    if (m_eof && m_query->lastError().isValid())
        throw EngineError::fromSql(m_query->lastError());
}

QVariant RecordSet::field(const QString &name) const
{
    if (m_eof)
        throw EngineError(NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    const QSqlRecord record = m_query->record();
    // When several columns share a name apart from letter case, the leftmost one wins.
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_query->value(i);
    throw EngineError(ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(name));
}

QSqlRecord RecordSet::record() const
{
    if (m_eof)
        throw EngineError(NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    return m_query->record();
}

QVariant RecordSet::field(int position) const
{
    if (m_eof)
        throw EngineError(NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current record."));
    // Positions count from 0: a row of three columns takes 0 to 2.
    if (position < 0 || position >= m_query->record().count())
        throw EngineError(ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(position));
    return m_query->value(position);
}

} // namespace qb
