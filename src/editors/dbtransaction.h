#pragma once

#include "engine/connection.h"

namespace qb {

// One transaction on a connection the caller holds: rolled back when it goes out of scope before
// commit(), so a failure half-way leaves the database as it was.
class DbTransaction
{
public:
    explicit DbTransaction(Connection &db);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit();

private:
    Connection &m_db;
    bool m_open = false;
};

} // namespace qb
