/*
 * Simulated clicks and keystrokes make the windows store a package or a changed schedule in the
 * database of a temporary program folder. A separate qbx -sched process, pointed at the same
 * folder through its environment, then picks that row up, exports it and mails it. The tests meet
 * the scheduler only through what lies in that folder: they poll the Maildir and the history
 * tables, then compare the order numbers in the attachments with rptrun's. Folder, clock, mail
 * server and settings are made anew before each test and dropped after it, windows first.
 */
#include "desktop/commands/deskwindow.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "editors/frmfolders.h"
#include "editors/frmprop.h"
#include "editors/frmwiz.h"
#include "e2esupport.h"
#include "editors/programeditors.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/mailprocedures.h"
#include "engine/registry.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "modaldialogs.h"
#include "packagetestsupport.h"
#include "testwaits.h"
#include "windowtestfolder.h"
#include "wizardtestdriver.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

using namespace qb;
using namespace pkgtest;
using qb::test::WindowTestFolder;

// A package made in the package wizard's real windows, and a schedule changed in the properties
// dialog, each then run by a real scheduler process on the same program folder and mailed to a
// real SMTP server on loopback; what arrived is read back with xls2csv and pdftotext and compared
// with what rptrun gives for the same values.
class PackageEndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;
    // context() is given only a plain pointer to this clock, so the test must keep it alive for as
    // long as windows may ask for the time.
    std::unique_ptr<SteppingClock> clock;
    std::unique_ptr<mail::test::SmtpServer> smtp;

    // The order numbers rptrun gives for a report with these values (and formula).
    static QStringList rptrunOrders(const QString &report, const QStringList &values, const QString &formula = {})
    {
        // The report comes first, then a -p before each Name=value, as in "-p MinAmount=300". With
        // no values and no formula the report's path is the only argument.
        QStringList args{report};
        for (const QString &v : values)
            args << u"-p"_qs << v;
        if (!formula.isEmpty())
            args << u"-f"_qs << formula;
        QString errors;
        const QString rows = test::runProgram(test::TestProgramFolder::buildProgramFolder() + u"/rptrun"_qs, args, &errors);
        // Only digits at the start of a line with a tab right after them match, so a line of
        // headings adds no order number.
        const QStringList ids = test::orderNumbers(rows, QRegularExpression(u"^(\\d+)\\t"_qs));
        // This only warns and still returns the empty list. Callers must check for that
        // themselves, or an empty result would equal an empty attachment.
        if (ids.isEmpty())
            qWarning("rptrun gave no rows: %s %s", qPrintable(rows), qPrintable(errors));
        return ids;
    }

    // Counts finished deliveries only, since a Maildir message enters "new" once it is completely
    // written. The folder is read afresh on each call, so this can be polled, and it gives 0 while
    // the folder does not exist.
    int arrived() const { return int(QDir(home->file(u"mail/new"_qs)).entryList(QDir::Files).size()); }

    // qbx -sched on the program folder until the object goes.
    std::unique_ptr<QProcess> startScheduler()
    {
        auto qbx = std::make_unique<QProcess>();
        // The child keeps the test's own environment except for three variables. The first two
        // make it use this test's folder and settings instead of the user's, and offscreen lets it
        // run without a display. They must be set before start(), which hands them over.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QUILLBAY_HOME"_qs, home->path());
        env.insert(u"XDG_CONFIG_HOME"_qs, home->configHome());
        env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
        qbx->setProcessEnvironment(env);
        qbx->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        qbx->start(test::TestProgramFolder::buildProgramFolder() + u"/qbx"_qs, {u"-sched"_qs});
        // QVERIFY cannot be used in a function that returns a value, so a failed start is only
        // warned about here and fails the test later, when no mail arrives.
        if (!qbx->waitForStarted())
            qWarning("qbx did not start");
        return qbx;
    }

    // Asks first, so that the scheduler can end by itself, and kills it after five seconds. The
    // second wait makes sure the process is gone before its QProcess is destroyed and its folder
    // removed.
    static void stop(QProcess &qbx)
    {
        qbx.terminate();
        if (!qbx.waitForFinished(5000)) {
            qbx.kill();
            qbx.waitForFinished();
        }
    }

private slots:
    // Runs before each test. A failed check leaves init at once, and QtTest then skips the test
    // itself.
    void init()
    {
        home = std::make_unique<WindowTestFolder>(ProgramEditors);
        QVERIFY(home->isValid());
        // The scheduler runs by the real clock: what the windows date is dated today.
        clock = std::make_unique<SteppingClock>(QDateTime::currentDateTime());
        context().clock = clock.get();
        QDir dir(home->path());
        // Out is the package's destination and got receives the saved attachments. mkpath also
        // succeeds for a folder that exists, so output and Output do no harm where file names
        // ignore case.
        for (const char *sub : {"Cache", "output", "Output", "Out", "reports", "got"})
            QVERIFY(dir.mkpath(QString::fromLatin1(sub)));
        QVERIFY(QFile::copy(example(u"orders.rpt"_qs), home->file(u"reports/orders.rpt"_qs)));
        // The same report under a second name gives the wizard two entries whose workbooks can be
        // told apart by file name, while rptrun can work out the rows of both from orders.rpt.
        QVERIFY(QFile::copy(example(u"orders.rpt"_qs), home->file(u"reports/northorders.rpt"_qs)));
        QVERIFY(QFile::copy(example(u"sales.db"_qs), home->file(u"reports/sales.db"_qs)));
        mail::test::writeFile(
            home->file(u"AddressBook.vcf"_qs),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sales Team\r\nEMAIL:sales@example.com\r\nEND:VCARD\r\n");

        // The server has to be up before the settings are written, because the Transport value
        // comes from the running server.
        smtp = std::make_unique<mail::test::SmtpServer>();
        QVERIFY(smtp->startMailbox(home->file(u"mail"_qs)));
        const auto set = [](const QString &key, const char *name, const QString &value) {
            WriteRegString(HKEY_LOCAL_MACHINE, key, QLatin1String(name), value);
        };
        set(SettingsKey, "FirstRun", u"False"_qs);
        set(SettingsKey, "Poll", u"2"_qs);
        set(SettingsKey, "AlertWho", u"ops@example.com"_qs);
        set(MailProfileKey, "Transport", smtp->transport());
        set(MailProfileKey, "Sender", u"Quillbay <quillbay@example.com>"_qs);
        // These are globals of the test process, so each test must point them at its own folder or
        // they would still name the one before.
        g_DefPath = home->file(u"reports"_qs);
        g_OutputDir = home->file(u"Output/"_qs);

        home->main().resize(1000, 720);
        home->main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&home->main()));
    }
    void cleanup()
    {
        // The windows go first, while the clock they were given and the mail server still exist.
        home.reset();
        smtp.reset();
        clock.reset();
    }

    // Two reports with their values, Excel, a destination folder and two recipients, through the
    // wizard's steps; the scheduler then mails one message with both workbooks.
    void packageFromTheWizardArrivesByMail()
    {
        // The user's way: a desktop window, Tools > Multiple Reports Wizard.
        home->main().mnuDesktop_Click();
        DeskWindow *desk = ActiveDesk();
        QVERIFY(desk);
        home->main().mnuQuick_Click();
        FrmWiz *w = FrmWiz::instance();
        QVERIFY(w);

        type(child<QLineEdit>(w, u"txtTitle"_qs), u"Orders pack"_qs);
        // The same button moves from step to step and, on the last one, stores the package. Two
        // presses lead to step 3, checked below; the fourth stores.
        click(w, u"cmdSave"_qs);
        QVERIFY(choose(child<QComboBox>(w, u"cmbFormat1"_qs), u"MS Excel"_qs));
        QVERIFY(choose(child<QComboBox>(w, u"cmbFreq1"_qs), u"Daily"_qs));
        // Midnight has already passed at whatever time the test runs, so a daily package dated
        // today is due as soon as the scheduler looks.
        type(child<QLineEdit>(w, u"msTime"_qs), u"0000"_qs);
        // The answer is queued before the click because the folder prompt is answered while the
        // click is still being handled.
        home->prompts().queueFolder(home->file(u"Out"_qs));
        click(w, u"cmdBrowse"_qs);
        click(w, u"cmdSave"_qs);
        QCOMPARE(w->step(), 3);

        auto *files = child<KeyedItemList>(w, u"filList"_qs);
        // The values are given by position, in the order of the report's parameters: MinAmount,
        // PaidOnly, Region, FromDate.
        const QStringList ordersValues{u"300"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs};
        const QStringList northValues{u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs};
        for (const auto &[file, values] :
             {std::pair{u"orders.rpt"_qs, ordersValues}, std::pair{u"northorders.rpt"_qs, northValues}}) {
            clickItem(files, file);
            // Must be set up before the click, which does not return until the modal dialog has
            // closed. The flag behind the pointer shows afterwards that the dialog really came up.
            auto answered = test::whenModal(u"frmPar"_qs, [values](QDialog &d) { answerParameters(d, values); });
            click(w, u"cmbBrowse1"_qs);
            QVERIFY(*answered);
        }
        // A key is the report's place in the package, ">" and the file name without its suffix, so
        // the second file added becomes "2>northorders".
        QCOMPARE(child<KeyedItemList>(w, u"lsvReports"_qs)->keys(), (QStringList{u"1>orders"_qs, u"2>northorders"_qs}));
        click(w, u"cmdSave"_qs);

        type(child<QLineEdit>(w, u"txtRecipient"_qs), u"audit@example.com"_qs);
        home->prompts().queueChoice(QStringList{u"Sales Team"_qs});
        click(w, u"cmdTo"_qs);
        // The chosen name is added after the typed address, with a semicolon put between them and
        // another at the end.
        QCOMPARE(child<QLineEdit>(w, u"txtRecipient"_qs)->text(), u"audit@example.com;Sales Team;"_qs);
        type(child<QLineEdit>(w, u"txtSubject"_qs), u"The orders pack"_qs);
        auto *message = child<QPlainTextEdit>(w, u"txtMsg"_qs);
        message->setFocus();
        QTest::keyClicks(message, u"Both workbooks are attached."_qs);
        // Forgets earlier prompts, so that the list compared after the last click holds only what
        // storing the package showed.
        home->prompts().clear();
        // Turns null when the wizard is destroyed, which lets the wait below see it go without
        // touching a deleted window.
        QPointer<FrmWiz> wizard(w);
        click(w, u"cmdSave"_qs);
        QCOMPARE(home->prompts().messageTexts(), QStringList{FrmWiz::Stored});
        QVERIFY(test::waitFor([&] { return !wizard; }, 10));

        const QStringList stored = home->rows(u"SELECT ReportID, BatchName FROM ReportBatch"_qs);
        QCOMPARE(stored.size(), 1);
        // A row's columns are joined by "|", so "7|Orders pack" gives the ID 7, and the desktop
        // lists that package as "Pckg:7".
        const QString id = stored[0].section(u'|', 0, 0);
        // The desktop window lists the new package.
        QVERIFY(desk->list()->contains(u"Pckg:"_qs + id));

        auto qbx = startScheduler();
        // A failed check returns from the test at once; the guard still stops the scheduler then,
        // before cleanup takes its folder away.
        const auto stopScheduler = qScopeGuard([&] { stop(*qbx); });
        QVERIFY2(test::waitFor([&] { return arrived() >= 1; }, 90),
                 qPrintable(u"no mail: "_qs +
                            home->rows(u"SELECT Success, ErrMsg FROM ReportBatchHstry"_qs).join(u" / "_qs)));
        // The mail can arrive before the run is recorded, so the history row needs a wait of its
        // own.
        QVERIFY(test::waitFor([&] { return !home->rows(u"SELECT Success FROM ReportBatchHstry"_qs).isEmpty(); }, 10));
        QCOMPARE(home->rows(u"SELECT ReportID, Success FROM ReportBatchHstry"_qs), QStringList{id + u"|T"_qs});
        QCOMPARE(home->rows(u"SELECT NextRunDate FROM ReportBatch"_qs),
                 QStringList{FormatDate(QDate::currentDate().addDays(1))});

        // Leaves time for a surplus message to arrive, so that the count of one below means
        // something.
        QTest::qWait(1000);
        const QJsonArray mail = test::readMaildir(home->file(u"mail"_qs), home->file(u"got"_qs));
        QCOMPARE(mail.size(), 1);
        const QJsonObject got = mail.at(0).toObject();
        QCOMPARE(got.value(u"subject"_qs).toString(), u"The orders pack"_qs);
        QVERIFY2(got.value(u"to"_qs).toString().contains(u"audit@example.com"_qs),
                 qPrintable(got.value(u"to"_qs).toString()));
        // The recipient was picked by name, so this address shows that the scheduler looked Sales
        // Team up in the address book.
        QVERIFY2(got.value(u"to"_qs).toString().contains(u"sales@example.com"_qs),
                 qPrintable(got.value(u"to"_qs).toString()));
        QVERIFY(got.value(u"body"_qs).toString().startsWith(u"Both workbooks are attached."_qs));
        const QJsonArray attached = got.value(u"files"_qs).toArray();
        QCOMPARE(attached.size(), 2);
        QVERIFY(QFileInfo::exists(home->file(u"Out/orders.xls"_qs)));
        QVERIFY(QFileInfo::exists(home->file(u"Out/northorders.xls"_qs)));

        // Each workbook holds the rows rptrun gives with its report's values: the order number, then
        // the date (as its day number, xls2csv knowing only Excel's own date formats).
        const QRegularExpression line(u"^\"?(\\d+)\"?,\"?(\\d\\d-\\d\\d-\\d\\d|\\d{5}\\b)"_qs);
        QMap<QString, QStringList> workbooks;
        // The key is all that follows the first dash in the saved name: "1-orders.xls" becomes
        // "orders.xls". The pattern wants a date or a five-digit day number after the order
        // number, such as 45292 for 2024-01-01, which leaves heading rows out.
        for (const auto &f : attached)
            workbooks[QFileInfo(f.toString()).fileName().section(u'-', 1)] =
                test::orderNumbers(test::runProgram(u"xls2csv"_qs, {f.toString()}), line);
        const QString orders = home->file(u"reports/orders.rpt"_qs);
        const QStringList expectedOrders = rptrunOrders(
            orders, {u"MinAmount=300"_qs, u"PaidOnly=False"_qs, u"Region=South"_qs, u"FromDate=2024-01-01"_qs});
        const QStringList expectedNorth = rptrunOrders(
            orders, {u"MinAmount=500"_qs, u"PaidOnly=True"_qs, u"Region=North"_qs, u"FromDate=2024-02-01"_qs});
        // Empty lists would prove nothing, and equal ones would hide a mix-up of the two reports'
        // values.
        QVERIFY(!expectedOrders.isEmpty() && !expectedNorth.isEmpty());
        QVERIFY(expectedOrders != expectedNorth);
        QCOMPARE(workbooks.value(u"orders.xls"_qs), expectedOrders);
        QCOMPARE(workbooks.value(u"northorders.xls"_qs), expectedNorth);
    }

    // A stored schedule changed in the properties dialog (title, folder, format, frequency, run
    // time, a parameter, the formula): the next run of the scheduler uses what was saved.
    void propertiesChangeTheNextRun()
    {
        QVERIFY(home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs));
        const int finance = int(home->lastInsertId());
        const QString original = home->file(u"reports/orders.rpt"_qs);
        // Serves as both StartDate and NextRun: the schedule is due today, and only its RunAt of
        // 23:59 holds it back.
        const QString today = FormatDate(QDate::currentDate());
        // Excel late at night, Daily: as stored it would not run now.
        QVERIFY(home->exec(
            u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
            "NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, "
            "Password, LoginReq) VALUES ('sales@example.com;', 'Orders', 'The orders.', ?, '3000-12-31', '23:59', "
            "'Daily', ?, ?, 'Orders', 'NONE', '', 'MS Excel', 'Desktop', ?, '', '', 'F')"_qs,
            {today, today, CacheReport(original), original}));
        const int id = int(home->lastInsertId());
        // All four rows carry the name 'p', so only their order ties them to the parameters. The
        // check after saving expects the real names, from MinAmount to FromDate.
        for (const char *value : {"0", "False", "All", "2024-01-01"})
            QVERIFY(home->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs,
                               {id, QString::fromLatin1(value)}));

        home->main().mnuDesktop_Click();
        DeskWindow *desk = ActiveDesk();
        QVERIFY(desk);
        // Tells the dialog which schedule to load, so it has to be set before the dialog opens.
        g_PropReportID = QString::number(id);
        home->main().editorWindows().scheduleProperties(desk->widget());
        FrmProp *d = FrmProp::instance();
        QVERIFY(d && d->loaded());
        // The desktop window is disabled while the dialog is open and must be enabled again once
        // it has closed.
        QVERIFY(!desk->widget()->isEnabled());

        type(child<QLineEdit>(d, u"txtTitle"_qs), u"Paid North orders"_qs);
        // Set up before the click that opens the folder picker. The new folder's row ID gives the
        // key of its tree node, and the click goes to the middle of that node.
        auto picked = test::whenModal(u"frmFolders"_qs, [finance](QDialog &f) {
            auto *tree = f.findChild<KeyedTree *>(u"tvwFolder"_qs);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                              tree->nodeRect(FrmFolders::nodeKey(finance)).center());
            QTest::mouseClick(f.findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        });
        click(d, u"cmdFolder"_qs);
        QVERIFY(*picked);
        QVERIFY(choose(child<QComboBox>(d, u"cmbFormat"_qs), u"Acrobat Format (PDF)"_qs));
        auto *tabs = child<QTabWidget>(d, u"TabStrip1"_qs);
        // Each page has to be brought to the front before its fields are used, as simulated clicks
        // and keys are meant for visible widgets.
        tabs->setCurrentIndex(1);
        clickMark(child<QRadioButton>(d, u"optWeekly"_qs));
        // Replaces 23:59 and is stored as 00:00, which makes the schedule due at once.
        type(child<QLineEdit>(d, u"msExec"_qs), u"0000"_qs);
        tabs->setCurrentIndex(2);
        auto answered = test::whenModal(u"frmPar"_qs, [](QDialog &p) {
            answerParameters(p, {u"300"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs});
        });
        click(d, u"cmdSet"_qs);
        QVERIFY(*answered);
        tabs->setCurrentIndex(3);
        auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
        formula->setFocus();
        // With Region set to North the test for "All" is false, so only North's orders below 2000
        // pass.
        QTest::keyClicks(formula,
                         u"{Orders.Amount} < 2000 and ({?Region} = \"All\" or {Customers.Region} = {?Region})"_qs);
        QPointer<FrmProp> dialog(d);
        click(d, u"cmdOk"_qs);
        QVERIFY(test::waitFor([&] { return !dialog; }, 10));
        QVERIFY(desk->widget()->isEnabled());
        // The same text as typed above; it must come back unchanged from the database and is also
        // given to rptrun. The folder picked by ID is expected in Parent by its name, Finance.
        const QString newFormula =
            u"{Orders.Amount} < 2000 and ({?Region} = \"All\" or {Customers.Region} = {?Region})"_qs;
        QCOMPARE(
            home->rows(u"SELECT ReportTitle, Parent, Format, Frequency, RunAt, SelectionForm FROM ReportScheduler"_qs),
            QStringList{u"Paid North orders|Finance|Acrobat Format (PDF)|Weekly|00:00|"_qs + newFormula});
        QCOMPARE(
            home->rows(u"SELECT ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs),
            (QStringList{u"MinAmount|300"_qs, u"PaidOnly|True"_qs, u"Region|North"_qs, u"FromDate|2024-02-01"_qs}));

        auto qbx = startScheduler();
        const auto stopScheduler = qScopeGuard([&] { stop(*qbx); });
        QVERIFY2(
            test::waitFor([&] { return arrived() >= 1; }, 90),
            qPrintable(u"no mail: "_qs + home->rows(u"SELECT Status, ErrMsg FROM ReportHistory"_qs).join(u" / "_qs)));
        QVERIFY(test::waitFor([&] { return !home->rows(u"SELECT Status FROM ReportHistory"_qs).isEmpty(); }, 10));
        QCOMPARE(home->rows(u"SELECT ReportID, Status FROM ReportHistory"_qs),
                 QStringList{QString::number(id) + u"|Success"_qs});
        // Weekly now: the next run a week on.
        QCOMPARE(home->rows(u"SELECT NextRun FROM ReportScheduler"_qs),
                 QStringList{FormatDate(QDate::currentDate().addDays(7))});
        const QJsonArray mail = test::readMaildir(home->file(u"mail"_qs), home->file(u"got"_qs));
        QCOMPARE(mail.size(), 1);
        const QJsonArray attached = mail.at(0).toObject().value(u"files"_qs).toArray();
        QCOMPARE(attached.size(), 1);
        const QString pdf = attached.at(0).toString();
        QVERIFY2(pdf.endsWith(u".pdf"_qs), qPrintable(pdf));
        // -layout keeps each order's columns on one line and "-" sends the text to standard
        // output. A number counts only with a date such as 2024-02-01 after it, so page numbers
        // are passed over.
        const QStringList mailed = test::orderNumbers(test::runProgram(u"pdftotext"_qs, {u"-layout"_qs, pdf, u"-"_qs}),
                                                QRegularExpression(u"^\\s*(\\d+)\\s+\\d{4}-\\d{2}-\\d{2}\\s"_qs));
        const QStringList expected = rptrunOrders(
            original, {u"MinAmount=300"_qs, u"PaidOnly=True"_qs, u"Region=North"_qs, u"FromDate=2024-02-01"_qs},
            newFormula);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(mailed, expected);
        // The plain report must give more orders than the changed one; otherwise the match above
        // could not show that the new values and formula had any effect.
        QVERIFY(rptrunOrders(original, {}).size() > expected.size());
    }
};

// Makes the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(PackageEndToEndTest)
#include "tst_package_e2e.moc"
