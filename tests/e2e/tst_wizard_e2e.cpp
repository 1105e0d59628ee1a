/*
 * Drives one schedule through the whole chain in a single test function, where each stage uses
 * what the one before it left. The wizard's clicks end in one ReportScheduler row, the scheduler
 * process runs that row, and its mail lands in the Maildir under the program folder. The windows,
 * the scheduler and the queries all work on the folder held by home, so the mail server and the
 * settings must be in place before the scheduler starts. The order numbers in the mailed PDF are
 * compared last with rptrun's.
 */
#include "desktop/commands/deskwindow.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "e2esupport.h"
#include "editors/frmaddreport.h"
#include "editors/programeditors.h"
#include "engine/mailprocedures.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "testwaits.h"
#include "wizarddriver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

using namespace qb;
using qb::test::WindowTestFolder;
using qb::test::WizardDriver;

// A user's first schedule from end to end: made in the wizard on the real windows, run by a real
// scheduler process on the same program folder, mailed to a real SMTP server on loopback, and
// the PDF that arrived read back with pdftotext, against what rptrun gives for the same values
// and formula.
class WizardEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void firstScheduleFromTheWizardArrivesByMail()
    {
        WindowTestFolder home([](FrmMain &main) { return ProgramEditors(main); });
        QVERIFY(home.isValid());
        QVERIFY(test::addExampleReports(home, {u"got"_qs}));
        const QString orders = test::exampleOrdersReport(home);
        // The folder has to exist before the wizard's first step, where it is chosen by name.
        QVERIFY(home.exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Sales', 0)"_qs));
        // The scheduler runs by the real clock: the schedule starts today.
        home.clock().set(QDateTime::currentDateTime());

        mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home.file(u"mail"_qs))); // the server makes its Maildir
        // The transport comes from the server started just above, so this follows startMailbox and
        // precedes startScheduler.
        test::writeSchedulerSettings({.poll = u"2"_qs,
                                      .alertWho = u"ops@example.com"_qs,
                                      .transport = smtp.transport(),
                                      .sender = u"Quillbay <quillbay@example.com>"_qs});

        // The user's way: a desktop window, Tools > Single Report Wizard, and through its steps.
        home.main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&home.main()));
        home.main().mnuDesktop_Click();
        DeskWindow *desk = ActiveDesk();
        QVERIFY(desk);
        home.main().mnuAdd_Click();
        WizardDriver d(home);
        FrmAddReport *wizard = d.wizard();
        QVERIFY(wizard);
        // The first Next only leaves the welcome panel; the folder, report and title belong to the
        // step after it.
        d.next();
        d.chooseFolder(u"Sales"_qs);
        d.pick(orders);
        d.type("txtTitle", u"North orders"_qs);
        d.next();
        d.click("optFreq3");
        // Midnight has already passed on the start date, today, so the schedule is due as soon as
        // the scheduler looks. A later time would leave the test waiting for it.
        d.type("msTime", u"0000"_qs);
        d.next();
        d.type("txtRecipient", u"sales@example.com"_qs);
        d.type("txtSubject", u"North orders of the week"_qs);
        d.type("txtMessage", u"The orders are attached."_qs);
        d.next();
        QVERIFY(d.setParameters([](QDialog &p) {
            WizardDriver::parameterValue(p, "cmbMinAmount", u"300"_qs);
            WizardDriver::parameterValue(p, "cmbPaidOnly", u"True"_qs);
            WizardDriver::parameterValue(p, "cmbRegion", u"North"_qs);
            WizardDriver::parameterValue(p, "cmbFromDate", u"2024-02-01"_qs);
            WizardDriver::press(p, "cmdOK");
        }));
        // The handler is set up before cmdAdvance is clicked, because that click blocks until the
        // dialog closes. The flag it returns shows afterwards that the dialog really appeared.
        const auto formula = test::whenModal(u"frmAdvanced"_qs, [](QDialog &a) {
            auto *form = a.findChild<QPlainTextEdit *>(u"txtForm"_qs);
            form->setFocus();
            // Select all and delete first, so that the typed formula replaces any text already in
            // the box instead of joining it.
            QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(form, Qt::Key_Delete);
            QTest::keyClicks(form,
                             u"{Orders.Amount} < 2000 and ({?Region} = 'All' or {Customers.Region} = {?Region})"_qs);
            WizardDriver::press(a, "cmdOk");
        });
        d.click("cmdAdvance");
        QVERIFY(*formula);
        d.chooseFormat(u"Acrobat Format (PDF)"_qs);
        d.next();
        QCOMPARE(wizard->currentPanel(), FrmAddReport::Step5);
        // Cleared here so that a message found below can only come from the final Next.
        home.prompts().clear();
        d.next();
        QVERIFY2(home.prompts().messageTexts().isEmpty(), qPrintable(home.prompts().messageTexts().join(u'\n')));
        // The wizard may go only once events are processed, so this retries instead of checking
        // once.
        QTRY_VERIFY(!d.wizard());
        const QStringList stored =
            home.rows(u"SELECT ReportID, Frequency, SelectionForm, Format, Parent FROM ReportScheduler"_qs);
        QCOMPARE(stored.size(), 1);
        // A row's columns are joined by "|": the first section is the ReportID, which the database
        // assigns, and the rest is compared as one string. The formula was typed with 'All' but is
        // stored with "All".
        const QString id = stored[0].section(u'|', 0, 0);
        QCOMPARE(stored[0].section(u'|', 1),
                 u"Weekly|{Orders.Amount} < 2000 and ({?Region} = \"All\" or {Customers.Region} = {?Region})|"
                 "Acrobat Format (PDF)|Sales"_qs);
        // The desktop window now lists the schedule's folder.
        QCOMPARE(desk->caption(), u"Sales"_qs);
        QCOMPARE(desk->list()->keys(), QStringList{u"pk"_qs + id});
        QCOMPARE(desk->list()->text(u"pk"_qs + id), u"North orders"_qs);

        // The scheduler on the same program folder.
        QProcess qbx;
        QVERIFY(test::startScheduler(qbx, home));
        // A failed QVERIFY or QCOMPARE returns from the function at once, so the guard is what
        // stops the process on those paths too. Declared after qbx, it runs before qbx is
        // destroyed.
        const auto stopScheduler = qScopeGuard([&] { test::stopScheduler(qbx); });
        QVERIFY2(
            test::waitFor([&] { return smtp.messages().size() >= 1; }, 60),
            qPrintable(u"no mail: "_qs + home.rows(u"SELECT Status, ErrMsg FROM ReportHistory"_qs).join(u" / "_qs)));
        // Mail can arrive before the history row is written, so the row gets a wait of its own.
        QVERIFY(test::waitFor([&] { return !home.rows(u"SELECT Status FROM ReportHistory"_qs).isEmpty(); }, 10));
        QCOMPARE(home.rows(u"SELECT ReportID, Status FROM ReportHistory"_qs), QStringList{id + u"|Success"_qs});
        // A weekly schedule moves on seven days: run on 5 March, its next run is 12 March.
        QCOMPARE(home.rows(u"SELECT NextRun FROM ReportScheduler"_qs),
                 QStringList{QDate::currentDate().addDays(7).toString(u"yyyy-MM-dd"_qs)});

        const QJsonArray mail = test::readMaildir(home.file(u"mail"_qs), home.file(u"got"_qs));
        QCOMPARE(mail.size(), 1);
        const QJsonObject message = mail.at(0).toObject();
        QCOMPARE(message.value(u"subject"_qs).toString(), u"North orders of the week"_qs);
        QVERIFY(message.value(u"to"_qs).toString().contains(u"sales@example.com"_qs));
        QVERIFY(message.value(u"body"_qs).toString().startsWith(u"The orders are attached."_qs));
        const QJsonArray files = message.value(u"files"_qs).toArray();
        QCOMPARE(files.size(), 1);
        const QString pdf = files.at(0).toString();
        QVERIFY2(pdf.endsWith(u".pdf"_qs), qPrintable(pdf));
        const QStringList mailed = test::pdfOrderNumbers(pdf);

        // rptrun with the same values and formula.
        QString errors;
        const QString rptrun = test::TestProgramFolder::buildProgramFolder() + u"/rptrun"_qs;
        // The arguments repeat the values entered in the parameter dialog, one -p for each, and
        // the formula in its stored form with double quotes.
        const QString rows =
            test::runProgram(rptrun,
                             {orders, u"-p"_qs, u"MinAmount=300"_qs, u"-p"_qs, u"PaidOnly=True"_qs, u"-p"_qs,
                              u"Region=North"_qs, u"-p"_qs, u"FromDate=2024-02-01"_qs, u"-f"_qs,
                              u"{Orders.Amount} < 2000 and ({?Region} = \"All\" or {Customers.Region} = {?Region})"_qs},
                             &errors);
        // Captures the digits before the first tab, so "12", a tab and more text gives 12, while a
        // line starting with anything else does not match.
        const QRegularExpression rptrunLine(u"^(\\d+)\\t"_qs);
        const QStringList expected = test::orderNumbers(rows, rptrunLine);
        // Without this check, two empty lists would compare equal and the test would pass having
        // proved nothing.
        QVERIFY2(!expected.isEmpty(), qPrintable(rows + errors));
        QCOMPARE(mailed, expected);
        // The values and the formula did choose: without them, rptrun gives more rows.
        const QStringList all = test::orderNumbers(test::runProgram(rptrun, {orders}), rptrunLine);
        QVERIFY(all.size() > expected.size());
    }
};

QTEST_MAIN(WizardEndToEndTest)
#include "tst_wizard_e2e.moc"
