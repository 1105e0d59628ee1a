#include "platform/clock.h"

#include <QtTest>

#include <ctime>

// The system clock reads the machine's local time, whatever the time zone, also when the time
// zone changes while the program runs.
class ClockTest : public QObject
{
    Q_OBJECT

    QByteArray m_zone;

private slots:
    void initTestCase() { m_zone = qgetenv("TZ"); }
    void cleanupTestCase()
    {
        qputenv("TZ", m_zone);
        tzset();
    }

    void localTimeInEachZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        for (const char *zone : {"UTC", "Europe/Berlin", "America/St_Johns", "Asia/Kathmandu", "Australia/Lord_Howe"})
            QTest::newRow(zone) << QByteArray(zone);
    }
    void localTimeInEachZone()
    {
        QFETCH(QByteArray, zone);
        qputenv("TZ", zone);
        tzset();
        // The offset found for a second is kept through that second: read from the next one on.
        const qint64 start = QDateTime::currentSecsSinceEpoch();
        while (QDateTime::currentSecsSinceEpoch() == start)
            QTest::qSleep(10);
        const qb::SystemClock clock;
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.now();
        const QDateTime after = QDateTime::currentDateTime();
        QVERIFY(before <= now && now <= after);
        QCOMPARE(now.offsetFromUtc(), after.offsetFromUtc());
        QVERIFY(qAbs(now.time().msecsTo(after.time())) < 1000);
        QCOMPARE(now.date(), after.date());
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
