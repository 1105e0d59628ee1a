/*
 * Tests the commands a user can give for a schedule: run now, delete, open the design and open the
 * properties. Each one starts from a selection, either a desk item whose key holds the schedule's
 * id or a history node that carries the id and a role. The outcome is read from the live database,
 * the scripted message boxes, the recorded shell requests and the mails in the Outbox folder. Some
 * tests replace the runner, path reader or window opener with a function, so that one step can
 * fail or be watched by itself.
 */
#include "desktop/commands/deleteschedule.h"
#include "desktop/commands/openscheduledesign.h"
#include "desktop/commands/openscheduleproperties.h"
#include "desktop/commands/runschedulenow.h"
#include "desktop/commands/scheduleselection.h"
#include "desktop/historyaccess.h"
#include "engine/engineerror.h"
#include "engine/lookups.h"
#include "engine/programfolder.h"
#include "engine/schedule.h"
#include "scheduletestsupport.h"
#include "testprogramfolder.h"

#include <QtTest>

using namespace qb;
using namespace scheduletest;
using Shown = ScriptedPrompts::Shown;

namespace {

// A program folder with a live database and one active desk window on the desktop root.
struct Fixture : test::TestProgramFolder
{
    // The database and the Cache folder are set up before the desk window becomes the active one.
    // The base class is constructed first and destroyed last, so the folder outlives the desk.
    Fixture()
    {
        createLiveDatabase();
        QDir(path()).mkpath(QStringLiteral("Cache"));
        desk.makeActive();
    }
    // The schedule's history rows as Status|ErrMsg|LastRun.
    QStringList history(int reportId) const
    {
        // Ordered by HistoryID, so the rows come in the order they were written even when their
        // times are equal.
        return tableRows(QStringLiteral("SELECT Status, ErrMsg, LastRun FROM ReportHistory WHERE ReportID = ? "
                                        "ORDER BY HistoryID"),
                         {reportId});
    }
    // One text for each .eml file. A folder that does not exist lists no files, so a run that
    // mailed nothing gives an empty list.
    QStringList outbox() const
    {
        QStringList texts;
        QDir box(file(QStringLiteral("Outbox")));
        for (const QString &name : box.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
            QFile f(box.filePath(name));
            f.open(QIODevice::ReadOnly);
            texts << QString::fromUtf8(f.readAll());
        }
        return texts;
    }
    TestDesk desk;
};

QString lastMessage(const test::TestProgramFolder &folder)
{
    // The cast gets at prompts() through the const reference; the texts are just read. With no box
    // shown the result is an empty text, which fails a caller's check for how the box begins.
    const QStringList texts = const_cast<test::TestProgramFolder &>(folder).prompts().messageTexts();
    return texts.isEmpty() ? QString() : texts.last();
}

// Builds a selection by hand, so that role, id and text can be combined freely, even where they
// contradict each other.
HistorySelection node(HistoryNodeKind kind, int reportId, const QString &text)
{
    HistorySelection selection;
    selection.kind = kind;
    selection.reportId = reportId;
    selection.text = text;
    return selection;
}

} // namespace

class TestScheduleCommands : public QObject
{
    Q_OBJECT

private slots:
    // Zero means that the key names no schedule. The key has to be a lower-case pk followed by
    // digits up to its end: pk0012 gives 12, while pk12^3 gives 0 because of what follows the
    // digits.
    void scheduleIdOfKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("id");
        QTest::newRow("schedule") << "pk12" << 12;
        QTest::newRow("leading zeros") << "pk0012" << 12;
        QTest::newRow("folder named like a schedule key") << "pk12^3" << 0;
        QTest::newRow("package") << "Pckg:5" << 0;
        QTest::newRow("package report") << "7:bk" << 0;
        QTest::newRow("prefix alone") << "pk" << 0;
        QTest::newRow("other letter case") << "PK12" << 0;
    }
    void scheduleIdOfKey()
    {
        QFETCH(QString, key);
        QFETCH(int, id);
        QCOMPARE(ScheduleIdOfKey(key), id);
    }

    // Run now from a desk window on the example report, through the real report engine and the
    // Outbox mail transport.
    void runNowFromTheDesk_data()
    {
        // The box and status columns hold just the beginning of what is expected. The number
        // closes the box text in brackets and is compared in the failure rows alone.
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("mails");
        QTest::addColumn<int>("number");
        QTest::newRow("exported and mailed")
            << "orders.rpt"
            << "Acrobat Format (PDF)"
            << "Schedule executed successfully" << int(MessageIcon::Information) << "Success|None" << 1 << 0;
        QTest::newRow("report file missing")
            << "missing.rpt"
            << "Acrobat Format (PDF)"
            << "An error was encountered. " << int(MessageIcon::Exclamation) << "Failure|" << 0 << 53;
        // A run that sends nothing is never silent: the failure row and box say why, as the pass's
        // row and alert do.
        QTest::newRow("format no export knows")
            << "orders.rpt"
            << "Adobe PDF"
            << "An error was encountered. The format \"Adobe PDF\" is not one the program exports"
            << int(MessageIcon::Exclamation) << "Failure|The format \"Adobe PDF\"" << 0 << 0;
    }
    void runNowFromTheDesk()
    {
        QFETCH(QString, report);
        QFETCH(QString, format);
        QFETCH(QString, box);
        QFETCH(int, icon);
        QFETCH(QString, status);
        QFETCH(int, mails);
        QFETCH(int, number);
        Fixture fx;
        StoredSchedule schedule;
        // The file that must not exist is named inside the test folder; the example goes through
        // the cache first.
        schedule.reportPath = report == u"missing.rpt" ? fx.file(report) : CacheReport(example(report));
        schedule.format = format;
        schedule.values = {QStringLiteral("500"), QStringLiteral("True"), QStringLiteral("North")};
        const int id = schedule.insert();
        fx.desk.addSchedule(id, schedule.title);
        fx.desk.list()->select(QStringLiteral("pk%1").arg(id));

        // Without an argument the command uses its own runner, so the report is exported and
        // mailed as in normal use.
        RunScheduleNow().fromDesk(&fx.desk);

        const QList<Shown> shown = fx.prompts().shown();
        if (box.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QVERIFY(fx.history(id).isEmpty());
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.startsWith(box), qPrintable(shown[0].text));
            QCOMPARE(int(shown[0].icon), icon);
            QCOMPARE(shown[0].caption, AppTitle);
            const QStringList rows = fx.history(id);
            // One run writes one history row, whether it succeeded or failed.
            QCOMPARE(rows.size(), 1);
            QVERIFY2(rows[0].startsWith(status), qPrintable(rows[0]));
            // The fixture's clock stands still at this time, so the run time can be compared
            // exactly.
            QVERIFY(rows[0].endsWith(u"|2024-03-05 10:00:00"));
            // Section 1 of "Failure|message|time" is the message. The box has to show the same
            // words followed by the number, as in "message [53]", so history and box cannot tell
            // different stories.
            if (status.startsWith(u"Failure|"))
                QVERIFY(shown[0].text.contains(rows[0].section(u'|', 1, 1) + QStringLiteral(" [%1]").arg(number)));
        }
        // A run now never moves the schedule on and never alerts.
        QCOMPARE(tableRows(QStringLiteral("SELECT NextRun FROM ReportScheduler WHERE ReportID = ?"), {id}),
                 QStringList{QStringLiteral("2024-03-06")});
        // Mails are counted from the folder itself: one after the successful run and none after a
        // failure, so no alert can slip through unnoticed.
        const QStringList sent = fx.outbox();
        QCOMPARE(sent.size(), mails);
        for (const QString &mail : sent)
            QVERIFY(!mail.contains(u"Pagewick Error"));
    }

    void runNowTakesTheScheduleOfTheItemsKey()
    {
        Fixture fx;
        StoredSchedule schedule;
        schedule.format = QStringLiteral("Adobe PDF"); // runs nothing: only which one is read matters
        // Both schedules are inserted from one struct and share their title. The id in the item
        // key is all that tells them apart.
        const int first = schedule.insert();
        const int second = schedule.insert();
        QList<int> ran;
        // Records the id in place of running anything and reports success.
        const RunScheduleNow::Runner runner = [&](const Schedule &schedule) {
            ran << int(schedule.id);
            return true;
        };
        fx.desk.addSchedule(first, schedule.title);
        fx.desk.addSchedule(second, schedule.title);
        fx.desk.list()->select(QStringLiteral("pk%1").arg(second));
        RunScheduleNow(runner).fromDesk(&fx.desk);
        QCOMPARE(ran, QList<int>{second});
        QCOMPARE(fx.history(first), QStringList());
        // The history row is written although the runner is a stub, so writing it belongs to the
        // command and not to the runner.
        QCOMPARE(fx.history(second).size(), 1);

        // Nothing selected: nothing runs.
        fx.desk.list()->select(QString());
        RunScheduleNow(runner).fromDesk(&fx.desk);
        // A null desk window has to be accepted and treated like an empty selection.
        RunScheduleNow(runner).fromDesk(nullptr);
        // Still the one run from before, so neither of the last two calls reached the runner.
        QCOMPARE(ran.size(), 1);
    }

    // The history commands act by the node's role, whatever its text says.
    void historyNodeRoles_data()
    {
        // In the text column %1 marks where the id of the stored schedule goes. Titles with colons
        // and digits are there to mislead anything that would read an id or a time out of the
        // text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acts");
        QTest::newRow("schedule node") << int(HistoryNodeKind::Schedule) << "%1: Orders" << true;
        QTest::newRow("schedule titled like a time") << int(HistoryNodeKind::Schedule) << "%1: 7:30: Morning" << true;
        QTest::newRow("run node") << int(HistoryNodeKind::Run) << "2024-03-05 10:15:00 [Success]" << true;
        QTest::newRow("failed run node") << int(HistoryNodeKind::Run) << "2024-03-05 10:15:00 [Failure - 12: x]"
                                         << true;
        QTest::newRow("recurrence node") << int(HistoryNodeKind::Recurrence) << "Reccurring 2024-03-06 09:00" << false;
        QTest::newRow("frequency node") << int(HistoryNodeKind::Frequency) << "Daily" << false;
        QTest::newRow("package node") << int(HistoryNodeKind::Package) << "%1:Monthly pack" << false;
        QTest::newRow("package report") << int(HistoryNodeKind::PackageReport) << "1>orders" << false;
        QTest::newRow("nothing selected") << int(HistoryNodeKind::None) << "" << false;
    }
    void historyNodeRoles()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, acts);
        Fixture fx;
        StoredSchedule schedule;
        schedule.title = QStringLiteral("7:30: Morning");
        schedule.values = {QStringLiteral("500")};
        execute(QStringLiteral("INSERT INTO ReportScheduler (ReportTitle) VALUES ('7')")); // id 1: a decoy
        // With the decoy at id 1 this one gets 2. A command that took the 7 or the 1 from some
        // text would miss it or hit the wrong row.
        const int id = schedule.insert();
        // Filled in just where the marker is present, because arg() warns about a text without
        // one.
        const HistorySelection selected = node(HistoryNodeKind(kind), id, text.contains(u"%1") ? text.arg(id) : text);

        QList<int> ran;
        bool busyWhileRunning = false;
        int reloads = 0;
        const auto reload = [&] { ++reloads; };
        // The busy state is read inside the runner, as it is over again by the time the command
        // returns.
        RunScheduleNow([&](const Schedule &schedule) {
            ran << int(schedule.id);
            busyWhileRunning = fx.busy().screenBusy();
            return true;
        }).fromHistory(selected, reload);
        QCOMPARE(ran, acts ? QList<int>{id} : QList<int>());
        QCOMPARE(busyWhileRunning, acts);
        // The role decides about the history row too: a node that cannot be run leaves none.
        QCOMPARE(fx.history(id).size(), acts ? 1 : 0);
        QCOMPARE(fx.prompts().messageTexts(),
                 acts ? QStringList{QStringLiteral("Schedule executed successfully")} : QStringList());
        QVERIFY(!fx.busy().screenBusy());

        // Forgets the box of the run, so that the next comparison sees the delete question alone.
        fx.prompts().clear();
        // Queued for every role. A node that cannot be deleted must not ask, which shows in the
        // empty list of boxes.
        fx.prompts().queueAnswer(MessageAnswer::Yes);
        DeleteSchedule().fromHistory(selected, reload);
        QCOMPARE(fx.prompts().messageTexts(),
                 acts ? QStringList{QStringLiteral("Delete the selected schedule?")} : QStringList());
        QCOMPARE(tableRows(QStringLiteral("SELECT COUNT(*) FROM ReportScheduler WHERE ReportID = ?"), {id}),
                 QStringList{acts ? QStringLiteral("0") : QStringLiteral("1")});
        // Two schedules were stored. After a delete the decoy has to be the one left.
        QCOMPARE(tableRows(QStringLiteral("SELECT COUNT(*) FROM ReportScheduler")),
                 QStringList{acts ? QStringLiteral("1") : QStringLiteral("2")});
        // Once after the run and once after the delete; nodes that do nothing must not reload the
        // tree.
        QCOMPARE(reloads, acts ? 2 : 0);
    }

    void runNowFromTheHistoryFails()
    {
        Fixture fx;
        const int id = StoredSchedule().insert();
        int reloads = 0;
        // The return type is spelled out because the body just throws; it would otherwise be
        // deduced as void and not fit the runner.
        RunScheduleNow([](const Schedule &) -> bool {
            throw EngineError(2002, QStringLiteral("Log-on refused"));
        }).fromHistory(node(HistoryNodeKind::Schedule, id, QStringLiteral("%1: Orders").arg(id)), [&] { ++reloads; });
        // From the history the lead-in ends with a comma, from the desk with a full stop. The two
        // texts are not interchangeable.
        QCOMPARE(fx.prompts().messageTexts(),
                 QStringList{QStringLiteral("An error was encountered, Log-on refused [2002]")});
        QCOMPARE(fx.prompts().shown()[0].icon, MessageIcon::Exclamation);
        // The row holds the message without its number; the number appears in the box alone.
        QCOMPARE(fx.history(id), QStringList{QStringLiteral("Failure|Log-on refused|2024-03-05 10:00:00")});
        // A failed run has also added a history row, so the tree is reloaded just as after a
        // success.
        QCOMPARE(reloads, 1);
        QVERIFY(!fx.busy().screenBusy());
    }

    // When the database is what failed, the failure row fails too: the box still tells the
    // run's own error, and the command ends normally.
    void failureRowThatCannotBeWritten()
    {
        Fixture fx;
        StoredSchedule schedule;
        schedule.reportPath = fx.file(QStringLiteral("gone.rpt"));
        const int id = schedule.insert();
        // The trigger aborts every insert into the history with this message, so the run fails
        // first on the report file and then again when its failure is recorded.
        execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ReportHistory "
                               "BEGIN SELECT RAISE(ABORT, 'database disk image is malformed'); END"));
        fx.desk.addSchedule(id, schedule.title);
        fx.desk.list()->select(QStringLiteral("pk%1").arg(id));
        RunScheduleNow().fromDesk(&fx.desk);
        const QString box = lastMessage(fx);
        QCOMPARE(fx.prompts().messageTexts().size(), 1);
        QVERIFY2(box.startsWith(u"An error was encountered. ") && box.endsWith(u" [53]"), qPrintable(box));
        // The second error must not take the place of the first: 53 tells the user about the
        // report file, which is what went wrong with the run.
        QVERIFY(!box.contains(u"malformed"));
        QVERIFY(fx.history(id).isEmpty());
    }

    void deleteKeepsTheHistory()
    {
        Fixture fx;
        StoredSchedule schedule;
        // Two values give two parameter rows, which have to go together with the schedule.
        schedule.values = {QStringLiteral("1"), QStringLiteral("2")};
        const int id = schedule.insert();
        execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) "
                               "VALUES (?, '2024-03-04 09:00:00', 'Success', 'None')"),
                {id});
        // A run node is selected, yet the delete is for the schedule it belongs to and not for
        // that one run.
        const HistorySelection selected =
            node(HistoryNodeKind::Run, id, QStringLiteral("2024-03-04 09:00:00 [Success]"));
        int reloads = 0;
        const auto reload = [&] { ++reloads; };
        // One row with the schedule, parameter and history counts: "1|2|1" before the delete and
        // "0|0|1" after it, where the last 1 is the history that stays.
        const auto counts = [id] {
            return tableRows(QStringLiteral("SELECT (SELECT COUNT(*) FROM ReportScheduler WHERE ReportID = ?), "
                                            "(SELECT COUNT(*) FROM ReportParameter WHERE ReportID = ?), "
                                            "(SELECT COUNT(*) FROM ReportHistory WHERE ReportID = ?)"),
                             {id, id, id});
        };

        // The answer has to be queued before the command asks. No must leave all three tables as
        // they were and not reload anything.
        fx.prompts().queueAnswer(MessageAnswer::No);
        DeleteSchedule().fromHistory(selected, reload);
        QCOMPARE(fx.prompts().shown()[0].buttons, MessageButtons::YesNo);
        QCOMPARE(fx.prompts().shown()[0].icon, MessageIcon::None);
        QCOMPARE(counts(), QStringList{QStringLiteral("1|2|1")});
        QCOMPARE(reloads, 0);

        fx.prompts().queueAnswer(MessageAnswer::Yes);
        DeleteSchedule().fromHistory(selected, reload);
        QCOMPARE(counts(), QStringList{QStringLiteral("0|0|1")});
        QCOMPARE(reloads, 1);
    }

    void deleteThatFailsShowsTheStandardBox()
    {
        Fixture fx;
        const int id = StoredSchedule().insert();
        // Lets the question be asked and answered and then makes the database refuse the delete
        // itself.
        execute(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON ReportScheduler "
                               "BEGIN SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"));
        fx.prompts().queueAnswer(MessageAnswer::Yes);
        int reloads = 0;
        DeleteSchedule().fromHistory(node(HistoryNodeKind::Schedule, id, QString()), [&] { ++reloads; });
        QCOMPARE(lastMessage(fx),
                 QStringLiteral("Quillbay encountred an error. attempt to write a readonly database [%1]")
                     .arg(EngineError::Unspecified));
        // Nothing was deleted, so the tree is still right and is not reloaded.
        QCOMPARE(reloads, 0);
    }

    void designOpensTheChosenFile()
    {
        Fixture fx;
        StoredSchedule schedule;
        const int id = schedule.insert();
        fx.desk.addSchedule(id, schedule.title);
        // The ^ in the key marks a folder, so no schedule id can be read from it.
        fx.desk.list()->addItem(QStringLiteral("Archive^3"), QStringLiteral("Archive"), DeskWindow::DeskIconFolder);

        fx.desk.list()->select(QStringLiteral("pk%1").arg(id));
        OpenScheduleDesign().fromDesk(&fx.desk);
        QCOMPARE(fx.shell().requests().size(), 1);
        // The shell gets the original report file with the verb open, not a cached copy.
        QCOMPARE(fx.shell().requests()[0].file, schedule.originalPath);
        QCOMPARE(fx.shell().requests()[0].verb, QStringLiteral("open"));
        QVERIFY(fx.prompts().shown().isEmpty());

        // A file the shell cannot open shows nothing.
        fx.shell().queueCode(shellcode::NoAssociation);
        // This request is still counted, although the shell answers it with the queued code.
        OpenScheduleDesign().fromDesk(&fx.desk);
        QVERIFY(fx.prompts().shown().isEmpty());

        // An item that is no schedule has no row to read.
        fx.desk.list()->select(QStringLiteral("Archive^3"));
        OpenScheduleDesign().fromDesk(&fx.desk);
        // Still the two requests from before: the lookup failed, so this call did not get as far
        // as the shell.
        QCOMPARE(fx.shell().requests().size(), 2);
        QVERIFY2(lastMessage(fx).startsWith(u"Quillbay encountred an error. Either BOF or EOF is True") &&
                     lastMessage(fx).endsWith(u" [3021]"),
                 qPrintable(lastMessage(fx)));
    }

    // Failures is how many reads in a row throw. One failure is made good by the second read; 1000
    // is more than the command will try, so it stops after Attempts reads.
    void designRetriesAMissingParameterValueAFewTimes_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("opened");
        QTest::newRow("once") << 1 << 2 << true;
        QTest::newRow("always") << 1000 << OpenScheduleDesign::Attempts << false;
    }
    void designRetriesAMissingParameterValueAFewTimes()
    {
        QFETCH(int, failures);
        QFETCH(int, reads);
        QFETCH(bool, opened);
        Fixture fx;
        // No schedule row is needed, because the path comes from the replaced reader. Just the
        // item key matters, which gives id 4.
        fx.desk.addSchedule(4, QStringLiteral("Orders"));
        fx.desk.list()->select(QStringLiteral("pk4"));
        int read = 0;
        QList<int> ids;
        OpenScheduleDesign([&](int reportId) {
            // Noted before the throw, so failed reads count as well.
            ids << reportId;
            if (++read <= failures)
                throw EngineError(EngineError::Unspecified, QStringLiteral("Parameter count mismatch"));
            return QStringLiteral("/reports/orders.rpt");
        }).fromDesk(&fx.desk);
        QCOMPARE(read, reads);
        // With round brackets this is a list of that many fours, so every attempt has to ask for
        // the same schedule.
        QCOMPARE(ids, QList<int>(reads, 4));
        QCOMPARE(fx.shell().requests().size(), opened ? 1 : 0);
        // A read that fails and is repeated with success stays silent. The box comes once, after
        // the last attempt.
        QCOMPARE(fx.prompts().messageTexts(),
                 opened ? QStringList()
                        : QStringList{QStringLiteral("Quillbay encountred an error. Parameter count mismatch [%1]")
                                          .arg(EngineError::Unspecified)});
    }

    // A folder still opens the window, with "0" as its id; an empty selection opens nothing.
    void propertiesHandsOverTheId_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("handedOver");
        QTest::addColumn<bool>("opens");
        QTest::newRow("schedule") << "pk12"
                                  << "12" << true;
        QTest::newRow("folder") << "Archive^3"
                                << "0" << true;
        QTest::newRow("nothing selected") << ""
                                          << "" << false;
    }
    void propertiesHandsOverTheId()
    {
        QFETCH(QString, selected);
        QFETCH(QString, handedOver);
        QFETCH(bool, opens);
        Fixture fx;
        fx.desk.addSchedule(12, QStringLiteral("Orders"));
        fx.desk.list()->addItem(QStringLiteral("Archive^3"), QStringLiteral("Archive"), DeskWindow::DeskIconFolder);
        fx.desk.list()->select(selected);
        QList<QWidget *> openers;
        // Starts as true, so that the check below would fail if the opener were not called at all.
        bool busyWhileOpening = true;
        OpenScheduleProperties([&](QWidget *opener) {
            openers << opener;
            busyWhileOpening = fx.busy().screenBusy();
        }).fromDesk(&fx.desk);
        // The busy state has to be over before the window opens, since the user works in it from
        // then on.
        if (opens)
            QVERIFY(!busyWhileOpening);
        QCOMPARE(g_PropReportID, handedOver);
        QCOMPARE(openers, opens ? QList<QWidget *>{&fx.desk} : QList<QWidget *>());
        QVERIFY(!fx.busy().screenBusy());
        QVERIFY(fx.prompts().shown().isEmpty());
    }
};

// The desk windows are widgets, so this test needs the full application and not the one without a
// GUI.
QTEST_MAIN(TestScheduleCommands)
#include "tst_schedulecommands.moc"
