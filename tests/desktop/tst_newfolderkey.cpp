/*
 * Checks that NewFolderKey appends to "New Folder" the seconds elapsed since midnight on 27
 * February 1977, in local time.
 */
#include "desktop/newfolderkey.h"

#include <QtTest>

class NewFolderKeyTest : public QObject
{
    Q_OBJECT
private slots:
    void countsSecondsFromTheLocalEpoch_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("key");
        QTest::newRow("the epoch itself") << QDateTime(QDate(1977, 2, 27), QTime(0, 0)) << "New Folder0";
        // One day is 86400 seconds, and the extra second makes 86401.
        QTest::newRow("one day and a second later") << QDateTime(QDate(1977, 2, 28), QTime(0, 0, 1)) << "New Folder86401";
    }
    void countsSecondsFromTheLocalEpoch()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, key);
        QCOMPARE(qb::NewFolderKey(now), key);
    }

    void twoItemsOnOneDayDifferByTheSecondsBetween()
    {
        const QDateTime first(QDate(2026, 12, 18), QTime(9, 15, 0));
        const QString a = qb::NewFolderKey(first);
        const QString b = qb::NewFolderKey(first.addSecs(7));
        QVERIFY(a != b);
        // The prefix "New Folder" is ten characters long, so mid(10) leaves the number alone.
        QCOMPARE(b.mid(10).toLongLong() - a.mid(10).toLongLong(), 7);
    }
};

QTEST_GUILESS_MAIN(NewFolderKeyTest)
#include "tst_newfolderkey.moc"
