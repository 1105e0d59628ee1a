#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace qb::test {

// Lets events run until the condition holds or the seconds are up; true when it held.
bool waitFor(const std::function<bool()> &condition, int seconds);

// Every row of the query, its cells joined by "|", for comparing what a table holds.
QStringList queryRows(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});

} // namespace qb::test
