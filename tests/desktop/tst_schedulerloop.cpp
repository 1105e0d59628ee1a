#include "desktop/frmmain.h"
#include "desktopfixture.h"
#include "engine/enginecontext.h"
#include "engine/mailprocedures.h"
#include "engine/registry.h"
#include "engine/programfolder.h"
#include "engine/startup.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QtTest>

using namespace qb;

// The scheduler as it runs: Main in scheduler mode with the real main window and its real
// Timer1, the passes counting their calls.
class SchedulerLoopTest : public QObject
{
    Q_OBJECT

    struct Call
    {
        QString pass;
        qint64 at;
    };

private slots:
    void schedulerKeepsPollingOnItsTimer()
    {
        DesktopFixture fx;
        fx.createLiveDatabase();
        fx.store("FirstRun", QStringLiteral("False"));
        fx.store("Poll", QStringLiteral("1"));
        QElapsedTimer clock;
        clock.start();
        QList<Call> calls;
        int ended = 0;
        context().createMainWindow = [&] {
            auto window = std::make_unique<FrmMain>();
            window->setProcessEnd([&ended] { ++ended; });
            window->setPasses(SchedulerPasses{[&] { calls << Call{QStringLiteral("BatchReport"), clock.elapsed()}; },
                                              [&] { calls << Call{QStringLiteral("Schedchk"), clock.elapsed()}; },
                                              [&] { calls << Call{QStringLiteral("release"), clock.elapsed()}; }});
            return window;
        };

        const MainOutcome outcome = Main(QStringLiteral("-sched"));
        QVERIFY(!outcome.stopped);
        auto *main = qobject_cast<FrmMain *>(context().loadedMainWindow()->windowObject());
        QVERIFY(main);
        QVERIFY(!main->isVisible());
        QVERIFY(main->trayRequested());
        QCOMPARE(g_PollCount, qint16(1));

        QTRY_VERIFY_WITH_TIMEOUT(calls.size() >= 9, 15000);
        QCOMPARE(ended, 0);
        QVERIFY(main->timerEnabled());
        QVERIFY(!main->isVisible());
        for (qsizetype i = 0; i + 2 < calls.size(); i += 3) {
            QCOMPARE(calls[i].pass, QStringLiteral("BatchReport"));
            QCOMPARE(calls[i + 1].pass, QStringLiteral("Schedchk"));
            QCOMPARE(calls[i + 2].pass, QStringLiteral("release"));
        }
        // Poll 1: two ticks of a second from one poll to the next.
        for (qsizetype i = 3; i + 2 < calls.size(); i += 3)
            QVERIFY2(calls[i].at - calls[i - 3].at >= 1800, qPrintable(QString::number(calls[i].at - calls[i - 3].at)));
        QVERIFY(main->trayToolTip().startsWith(QLatin1String("Time to poll: ")));
    }

    // A mail that fails in a pass puts its box on screen and the pass goes on: the box is there
    // for the user while the later passes run, and a second failure does not stack a second box.
    void mailFailureBoxDoesNotHoldThePasses()
    {
        DesktopFixture fx;
        fx.createLiveDatabase();
        fx.store("FirstRun", QStringLiteral("False"));
        fx.store("Poll", QStringLiteral("0"));
        WriteRegString(HKEY_LOCAL_MACHINE, MailProfileKey, QStringLiteral("Transport"), QStringLiteral("smtp://127.0.0.1:9"));
        QList<bool> sent;
        context().createMainWindow = [&] {
            auto window = std::make_unique<FrmMain>();
            window->setProcessEnd([] {});
            window->setPasses(SchedulerPasses{
                [&] { sent << SendMail(QStringLiteral("body"), QStringLiteral("ops@example.com"), QStringLiteral("Pagewick Error"), QStringLiteral("1")); },
                [] {}, [] {}});
            return window;
        };
        QVERIFY(!Main(QStringLiteral("-sched")).stopped);
        auto *main = qobject_cast<FrmMain *>(context().loadedMainWindow()->windowObject());
        QVERIFY(main);

        QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= 1, 10000);
        QCOMPARE(sent.first(), false);
        QMessageBox *box = main->noticeBox();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QCOMPARE(box->text(), MailFailureText);
        QCOMPARE(box->windowTitle(), AppTitle);
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(fx.prompts().messageTexts().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(sent.size() >= 3, 15000);
        QVERIFY(box->isVisible());
        QCOMPARE(main->findChildren<QMessageBox *>().size(), 1);

        // Closed by the user, it goes; the next failure opens a new one.
        QPointer<QMessageBox> closed = box;
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!closed);
        const qsizetype before = sent.size();
        QTRY_VERIFY_WITH_TIMEOUT(sent.size() > before && main->noticeBox(), 10000);
        QVERIFY(main->noticeBox()->isVisible());
    }

    // An editor still shows the standard box, which waits for its OK.
    void editorMailFailureWaitsInTheStandardBox()
    {
        DesktopFixture fx;
        WriteRegString(HKEY_LOCAL_MACHINE, MailProfileKey, QStringLiteral("Transport"), QStringLiteral("smtp://127.0.0.1:9"));
        {
            FrmMain main;
            QVERIFY(!SendMail(QStringLiteral("body"), QStringLiteral("ops@example.com"), QStringLiteral("S"), QStringLiteral("1")));
            QVERIFY(!main.noticeBox());
            QCOMPARE(fx.prompts().messageTexts(), QStringList{MailFailureText});
            main.startScheduler();
        }
        // The scheduler's window gone, nothing is left pointing at it.
        QVERIFY(!SendMail(QStringLiteral("body"), QStringLiteral("ops@example.com"), QStringLiteral("S"), QStringLiteral("1")));
        QCOMPARE(fx.prompts().messageTexts().size(), 2);
    }

    // In a scheduler the hidden main window is no visible window: a box that it shows is the
    // last one, and closing it must leave the process running on its events.
    void closingTheLastVisibleWindowKeepsTheSchedulerRunning()
    {
        DesktopFixture fx;
        fx.createLiveDatabase();
        fx.store("FirstRun", QStringLiteral("False"));
        context().createMainWindow = [] {
            auto window = std::make_unique<FrmMain>();
            window->setPasses(SchedulerPasses{[] {}, [] {}, [] {}});
            return window;
        };
        QVERIFY(!Main(QStringLiteral("-sched")).stopped);
        auto *box = new QMessageBox(QMessageBox::Information, AppTitle, QStringLiteral("Done"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        QTimer::singleShot(0, box, &QWidget::show);
        QTimer::singleShot(200, box, &QWidget::close);
        // Only this ends the loop with 42; the application quitting at the box's close ends it
        // with 0 first.
        QTimer::singleShot(1500, qApp, [] { QCoreApplication::exit(42); });
        QCOMPARE(QCoreApplication::exec(), 42);
    }

    // The program itself, started headless in scheduler mode with passes on every tick, stays
    // up.
    void headlessSchedulerProcessStaysUpWhilePolling()
    {
        QTemporaryDir home;
        QTemporaryDir config;
        {
            QFile settings(home.filePath(QStringLiteral("settings.json")));
            QVERIFY(settings.open(QIODevice::WriteOnly));
            settings.write(R"({"format": "quillbay-settings-1", "keys": {"HKEY_LOCAL_MACHINE\\Software\\Marrowfield\\Quillbay":
                              {"FirstRun": "False", "Poll": "0"}}})");
        }
        QFile::copy(qEnvironmentVariable("QB_PROGRAM_DIR") + QLatin1String("/Pagewick.dat"),
                    home.filePath(QStringLiteral("PagewickLive.dat")));
        QProcess process;
        process.setProcessEnvironment(qb::test::TestProgramFolder::headlessEnvironment(home.path(), config.path()));
        process.start(qEnvironmentVariable("QB_PROGRAM_DIR") + QLatin1String("/qbx"), {QStringLiteral("-sched")});
        QVERIFY(process.waitForStarted());
        QVERIFY(!process.waitForFinished(4500));
        QCOMPARE(process.state(), QProcess::Running);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(!errors.contains(QLatin1String("error")), qPrintable(errors));
        process.kill();
        process.waitForFinished();
    }
};

QTEST_MAIN(SchedulerLoopTest)
#include "tst_schedulerloop.moc"
