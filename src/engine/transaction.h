#pragma once

namespace qb {

class Connection;

// One write transaction on a connection: what it writes lands together or not at all. It takes
// the write lock at once (waiting out another writer as the connection does), so the statements
// of one change are never separated by another process's write. Rolled back when it goes out of
// scope without commit().
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Raises EngineError when the commit fails; the transaction is then rolled back.
    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

} // namespace qb
