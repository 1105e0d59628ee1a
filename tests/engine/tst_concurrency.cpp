/*
 * Runs helper processes against one settings store and one database file at the same time, then
 * checks that every write arrived. Each test makes its own program folder with a live database,
 * starts the helper with a tag and a number of writes, and waits for it to exit before counting.
 * The first test sets two helpers against each other; the second keeps a half-read record set open
 * here while one helper writes.
 */
#include "engine/connection.h"
#include "engine/database.h"
#include "engine/recordset.h"
#include "engine/registry.h"
#include "testprogramfolder.h"

#include <QProcess>
#include <QtTest>

using namespace qb;
using qb::test::TestProgramFolder;

// An editor and a scheduler process write the same settings file and database at once.
class ConcurrencyTest : public QObject
{
    Q_OBJECT
private slots:
    void twoProcessesLoseNothing()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        constexpr int perProcess = 150;
        QProcess editor;
        QProcess scheduler;
        for (QProcess *p : {&editor, &scheduler})
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QStringLiteral(QB_CONCURRENCY_HELPER), {QStringLiteral("editor"), QString::number(perProcess)});
        scheduler.start(QStringLiteral(QB_CONCURRENCY_HELPER), {QStringLiteral("scheduler"), QString::number(perProcess)});
        // Both helpers are already running by now, so waiting for them in turn still lets their
        // writes overlap.
        QVERIFY(editor.waitForFinished(120000));
        QVERIFY(scheduler.waitForFinished(120000));
        QCOMPARE(editor.exitCode(), 0);
        QCOMPARE(scheduler.exitCode(), 0);

        for (const QString &tag : {QStringLiteral("editor"), QStringLiteral("scheduler")}) {
            // The default "lost" marks a missing value: "editor7" has to read back as "7".
            for (int i = 0; i < perProcess; ++i)
                QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, tag + QString::number(i), QStringLiteral("lost")),
                         QString::number(i));
            Connection c;
            // DISTINCT counts report numbers, so a row written twice cannot make up for one that
            // was lost.
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT ReportID) FROM ReportHistory WHERE ErrMsg = ?"), {tag}).toInt(),
                     perProcess);
        }
    }

    // An editor window walks its rows one by one while the scheduler process writes: the write
    // goes through at once instead of waiting for the walk and failing "database is locked".
    void aWriteGoesThroughWhileAnotherProcessWalksARecordSet()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        constexpr int before = 3;
        constexpr int written = 5;
        {
            Connection c;
            for (int i = 0; i < before; ++i)
                c.execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) "
                                         "VALUES (?, '2024-03-05 10:00:00', 'Success', 'before')"),
                          {i});
        }

        RecordSet walk(QStringLiteral("SELECT ReportID FROM ReportHistory ORDER BY HistoryID"));
        QVERIFY(!walk.eof());
        QProcess scheduler;
        // Only standard output is forwarded, which leaves standard error to be read below as the
        // failure message.
        scheduler.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        scheduler.start(QStringLiteral(QB_CONCURRENCY_HELPER), {QStringLiteral("scheduler"), QString::number(written)});
        QVERIFY(scheduler.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(scheduler.readAllStandardError());
        QVERIFY2(scheduler.exitCode() == 0, qPrintable(errors));

        // The walk goes on over the rows it started with.
        int walked = 0;
        // The ids were inserted as 0, 1, 2 in HistoryID order, so the counter doubles as the
        // expected value; a row added by the helper would push it past 3.
        for (; !walk.eof(); walk.moveNext())
            QCOMPARE(walk.field(0).toInt(), walked++);
        QCOMPARE(walked, before);

        // The write is there for every reader, the sqlite3 tool included.
        Connection c;
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportHistory WHERE ErrMsg = 'scheduler'")).toInt(),
                 written);
        QProcess sqlite;
        sqlite.start(QStringLiteral(QB_SQLITE3),
                     {LiveDatabasePath(), QStringLiteral("SELECT COUNT(*) FROM ReportHistory;")});
        QVERIFY(sqlite.waitForFinished(30000));
        QCOMPARE(sqlite.exitCode(), 0);
        // A separate program has to find 3 + 5 = 8 rows, so the writes are visible outside this
        // process too.
        QCOMPARE(sqlite.readAllStandardOutput().trimmed(), QByteArray::number(before + written));
    }
};

QTEST_GUILESS_MAIN(ConcurrencyTest)
#include "tst_concurrency.moc"
