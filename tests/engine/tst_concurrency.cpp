#include "engine/connection.h"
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
        QVERIFY(editor.waitForFinished(120000));
        QVERIFY(scheduler.waitForFinished(120000));
        QCOMPARE(editor.exitCode(), 0);
        QCOMPARE(scheduler.exitCode(), 0);

        for (const QString &tag : {QStringLiteral("editor"), QStringLiteral("scheduler")}) {
            for (int i = 0; i < perProcess; ++i)
                QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, tag + QString::number(i), QStringLiteral("lost")),
                         QString::number(i));
            Connection c;
            QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT ReportID) FROM ReportHistory WHERE ErrMsg = ?"), {tag}).toInt(),
                     perProcess);
        }
    }
};

QTEST_GUILESS_MAIN(ConcurrencyTest)
#include "tst_concurrency.moc"
