/*
 * Waits for a condition while events keep running, and flattens query results into strings.
 */
#include "testwaits.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace qb::test {

bool waitFor(const std::function<bool()> &condition, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QTest::qWait(250);
    }
    // The condition may have come true during the last wait, so it is checked once more.
    return condition();
}

QStringList queryRows(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(database);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // A NULL cell becomes empty text: 7, NULL, x gives "7||x".
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace qb::test
