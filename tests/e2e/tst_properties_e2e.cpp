/*
 * Edits two stored schedules through the properties dialog in a real main window, then lets a
 * separate scheduler process run the saved rows and compares the order numbers in the mailed PDFs
 * with those rptrun prints. The rows are inserted straight into ReportScheduler and
 * ReportParameter; open and ok take the dialog through one edit, and the scheduler works on what
 * the dialog left in the database. Both edits must be finished before the scheduler starts,
 * because the rows are already due. The helpers share home, which gives the window, prompts and
 * database, and desk, the window from which the dialog is opened.
 */
#include "desktop/commands/deskwindow.h"
#include "desktop/frmmain.h"
#include "e2esupport.h"
#include "editortestsupport.h"
#include "editors/frmprop.h"
#include "editors/programeditors.h"
#include "engine/conversions.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/mailprocedures.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "testwaits.h"
#include "windowtestfolder.h"
#include "wizardtestdriver.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

using namespace qb;
using namespace pkgtest;
using qb::test::WindowTestFolder;

// Formulas with apostrophes saved in the properties dialog's real windows, one typed into its
// box, one the report's own stored by Refresh and never touched, then run by a real scheduler
// process and mailed to a real SMTP server on loopback: each mail holds the rows rptrun gives for
// the formula with double quotes. The box keeps the apostrophes, without which the run fails.
class PropertiesEndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;
    // Set by init once the Desktop command has run; open needs its widget, so it must not be null
    // by then.
    DeskWindow *desk = nullptr;

    // Works on a copy, because replace changes the string in place: = "All" becomes = 'All' and
    // the caller's text stays as it was.
    static QString withApostrophes(const QString &formula) { return QString(formula).replace(u'"', u'\''); }

    // Takes four values, in the order of the names below. SelectionForm starts empty, so a formula
    // found in the row later was put there by the dialog.
    int insertSchedule(const QString &subject, const QString &original, const QStringList &values)
    {
        // Start and next run are both today and RunAt is 00:00, so the schedule is due at whatever
        // hour the test runs.
        const QString today = FormatDate(QDate::currentDate());
        home->exec(u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
                   "NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, "
                   "Password, LoginReq) VALUES ('sales@example.com;', ?, 'The orders.', ?, '3000-12-31', '00:00', "
                   "'Daily', ?, ?, ?, 'NONE', '', 'Acrobat Format (PDF)', 'Desktop', ?, '', '', 'F')"_qs,
                   {subject, today, today, CacheReport(original), subject, original});
        // Read before the parameter rows go in, since those are inserts too and would change the
        // last id.
        const int id = int(home->lastInsertId());
        const QStringList names{u"MinAmount"_qs, u"PaidOnly"_qs, u"Region"_qs, u"FromDate"_qs};
        for (int i = 0; i < names.size(); ++i)
            home->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"_qs,
                       {id, names[i], values[i]});
        return id;
    }

    // The dialog learns which schedule to show from g_PropReportID, so the global is set before
    // the call. The result can be null; callers check it and loaded() before they use it.
    FrmProp *open(int id)
    {
        g_PropReportID = QString::number(id);
        home->main().editorWindows().scheduleProperties(desk->widget());
        return FrmProp::instance();
    }

    bool ok(FrmProp *d)
    {
        home->prompts().clear();
        // The guarded pointer turns null when the dialog is destroyed, which is the sign that OK
        // was accepted. After a true result the caller's own pointer is no longer valid.
        QPointer<FrmProp> dialog(d);
        click(d, u"cmdOk"_qs);
        if (!test::waitFor([&] { return !dialog; }, 10)) {
            qWarning("the dialog stayed open: %s", qPrintable(home->prompts().messageTexts().join(u'\n')));
            return false;
        }
        return true;
    }

    // Builds a call such as report -p MinAmount=300 -p PaidOnly=True and so on, then -f and the
    // formula. Only digits at the start that a tab follows are taken as order numbers.
    static QStringList rptrunOrders(const QString &report, const QStringList &values, const QString &formula)
    {
        QStringList args{report};
        for (const QString &v : values)
            args << u"-p"_qs << v;
        args << u"-f"_qs << formula;
        QString errors;
        const QString rows =
            test::runProgram(test::TestProgramFolder::buildProgramFolder() + u"/rptrun"_qs, args, &errors);
        const QStringList ids = test::orderNumbers(rows, QRegularExpression(u"^(\\d+)\\t"_qs));
        if (ids.isEmpty())
            qWarning("rptrun gave no rows: %s %s", qPrintable(rows), qPrintable(errors));
        return ids;
    }

private slots:
    void init()
    {
        home = std::make_unique<WindowTestFolder>(ProgramEditors);
        QVERIFY(home->isValid());
        QVERIFY(test::addExampleReports(*home, {u"got"_qs}));
        home->clock().set(QDateTime::currentDateTime());
        home->main().resize(1000, 720);
        home->main().show();
        // The test sends focus and key presses to widgets, which need a window that is really on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&home->main()));
        home->main().mnuDesktop_Click();
        desk = ActiveDesk();
        QVERIFY(desk);
    }
    // The guard in the test function has stopped the scheduler by now, so the folder is not
    // released under a running process.
    void cleanup() { home.reset(); }

    void apostropheFormulasRunAsSaved()
    {
        const QString orders = test::exampleOrdersReport(*home);
        const QString ownFormula = u"{?Region} = \"All\" or {Customers.Region} = {?Region}"_qs;
        // A copy of the report whose own formula quotes its text with apostrophes.
        const QString regional = home->file(u"reports/regional.rpt"_qs);
        {
            // The inner block ends both file objects, which writes out the buffered copy before
            // openReport reads it.
            QFile in(orders);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QFile out(regional);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QString::fromUtf8(in.readAll()).replace(ownFormula, withApostrophes(ownFormula)).toUtf8());
        }
        // Proves that the replacement found its text. Without a match the copy would equal the
        // original and the second schedule would test no apostrophes.
        QCOMPARE(test::openReport(regional)->recordSelectionFormula(), withApostrophes(ownFormula));

        const QStringList northValues{u"300"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs};
        const QStringList southValues{u"0"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs};
        const int typed = insertSchedule(u"North orders"_qs, orders, northValues);
        const int refreshed = insertSchedule(u"South orders"_qs, regional, southValues);

        // Typed into the formula box, with apostrophes.
        const QString typedFormula =
            u"{Orders.Amount} < 2000 and ({?Region} = \"All\" or {Customers.Region} = {?Region})"_qs;
        FrmProp *d = open(typed);
        QVERIFY(d && d->loaded());
        // Page indexes count from 0. The page is brought up before its box gets the focus and the
        // keys.
        child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(3);
        auto *formula = child<QPlainTextEdit>(d, u"txtRecForm"_qs);
        formula->setFocus();
        QTest::keyClicks(formula, withApostrophes(typedFormula));
        QVERIFY(ok(d));

        // The report's own formula stored by Refresh; the next OK changes only the subject.
        d = open(refreshed);
        QVERIFY(d && d->loaded());
        click(d, u"cmdRefresh"_qs);
        click(d, u"cmdCancel"_qs);
        // Refresh has stored the formula by itself, so Cancel does not undo it. Waiting for the
        // old instance to go makes the next open show a new dialog, filled from the row.
        QVERIFY(test::waitFor([] { return !FrmProp::instance(); }, 5));
        d = open(refreshed);
        QVERIFY(d && d->loaded());
        QCOMPARE(child<QPlainTextEdit>(d, u"txtRecForm"_qs)->toPlainText(), withApostrophes(ownFormula));
        child<QTabWidget>(d, u"TabStrip1"_qs)->setCurrentIndex(5);
        type(child<QLineEdit>(d, u"txtSubject"_qs), u"South orders of the week"_qs);
        QVERIFY(ok(d));

        // The box held apostrophes, but both rows are expected with double quotes, one typed and
        // one only loaded and saved again. A row reads as id, bar, formula.
        QCOMPARE(home->rows(u"SELECT ReportID, SelectionForm FROM ReportScheduler ORDER BY ReportID"_qs),
                 (QStringList{QString::number(typed) + u'|' + typedFormula,
                              QString::number(refreshed) + u'|' + ownFormula}));

        mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home->file(u"mail"_qs)));
        test::writeSchedulerSettings({.poll = u"2"_qs,
                                      .alertWho = u"ops@example.com"_qs,
                                      .transport = smtp.transport(),
                                      .sender = u"Quillbay <quillbay@example.com>"_qs});
        QProcess qbx;
        QVERIFY(test::startScheduler(qbx, *home));
        // Declared after qbx and so run before its destructor, also when a failed check returns
        // early.
        const auto stopScheduler = qScopeGuard([&] { test::stopScheduler(qbx); });
        const auto history = [&] {
            return home->rows(u"SELECT ReportID, Status FROM ReportHistory ORDER BY ReportID"_qs);
        };
        // Counts runs whatever their status; the comparison after it is what demands Success.
        QVERIFY2(test::waitFor([&] { return history().size() >= 2; }, 90),
                 qPrintable(u"runs: "_qs +
                            home->rows(u"SELECT ReportID, Status, ErrMsg FROM ReportHistory"_qs).join(u" / "_qs)));
        QCOMPARE(history(),
                 (QStringList{QString::number(typed) + u"|Success"_qs, QString::number(refreshed) + u"|Success"_qs}));
        QVERIFY(test::waitFor([&] { return smtp.messages().size() >= 2; }, 30));

        const QJsonArray mail = test::readMaildir(home->file(u"mail"_qs), home->file(u"got"_qs));
        QCOMPARE(mail.size(), 2);
        // A message without exactly one file gives "no PDF", which can equal no list of order
        // numbers, so the comparison fails with a readable text.
        const auto mailedOrders = [&](const QString &subject) {
            const QJsonArray files = test::messageWithSubject(mail, subject).value(u"files"_qs).toArray();
            return files.size() == 1 ? test::pdfOrderNumbers(files.at(0).toString()) : QStringList{u"no PDF"_qs};
        };
        const auto parameters = [](const QStringList &values) {
            return QStringList{u"MinAmount="_qs + values[0], u"PaidOnly="_qs + values[1], u"Region="_qs + values[2],
                               u"FromDate="_qs + values[3]};
        };
        // Both expected lists come from the original report with double quotes; the regional copy
        // differs from it only in its quotes.
        const QStringList north = rptrunOrders(orders, parameters(northValues), typedFormula);
        const QStringList south = rptrunOrders(orders, parameters(southValues), ownFormula);
        QVERIFY(!north.isEmpty() && !south.isEmpty());
        QCOMPARE(mailedOrders(u"North orders"_qs), north);
        QCOMPARE(mailedOrders(u"South orders of the week"_qs), south);
        // The formula did choose: for every region rptrun gives more rows.
        QStringList everyRegion = southValues;
        // Index 2 is Region. With "All" the first half of the formula is true for each row, so the
        // region no longer limits the result.
        everyRegion[2] = u"All"_qs;
        QVERIFY(rptrunOrders(orders, parameters(everyRegion), ownFormula).size() > south.size());
    }
};

QTEST_MAIN(PropertiesEndToEndTest)
#include "tst_properties_e2e.moc"
