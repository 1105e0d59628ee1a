#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

namespace qb::engine {

// One connection to the program's database for the length of one procedure: opened by the
// constructor, closed by the destructor on every path. Every statement binds its values.
class RunDb
{
public:
    explicit RunDb(const QString &databasePath);
    ~RunDb();
    RunDb(const RunDb &) = delete;
    RunDb &operator=(const RunDb &) = delete;

    void execute(const QString &sql, const QVariantList &values = {});
    QList<QSqlRecord> select(const QString &sql, const QVariantList &values = {});

private:
    QString m_name;
};

} // namespace qb::engine
