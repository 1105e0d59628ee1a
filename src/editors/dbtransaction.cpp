/*
 * Begins the transaction on construction and ends it either in commit() or by the destructor's
 * rollback, with m_open telling whether it is still to be ended.
 */
#include "editors/dbtransaction.h"

#include "engine/engineerror.h"

#include <QSqlError>

namespace qb {

DbTransaction::DbTransaction(Connection &db) : m_db(db)
{
    if (!m_db.database().transaction())
        throw EngineError::fromSql(m_db.database().lastError());
    m_open = true;
}

DbTransaction::~DbTransaction()
{
    if (m_open)
        m_db.database().rollback();
}

void DbTransaction::commit()
{
    if (!m_db.database().commit())
        throw EngineError::fromSql(m_db.database().lastError());
    // Reached only on success: a commit that throws leaves m_open set, and the destructor rolls
    // back.
    m_open = false;
}

} // namespace qb
