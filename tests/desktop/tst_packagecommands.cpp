/*
 * Drives the commands that run a package, open its output, preview a report, edit its parameters
 * and delete it, then checks what they leave behind: message boxes, database rows, exported files,
 * mails and shell requests. init builds a new program folder and database for every test, and each
 * test adds the rows it needs. A command takes its target from a list selection on a test desk or
 * from a HistorySelection, and trades further state through globals such as g_Desks, g_CrReport,
 * g_Attach and g_ParValues. Answers to questions must be queued, and the SMTP server started,
 * before the command is called. Expected run times rest on the test clock standing at 2024-03-05,
 * 10:00:00.
 */
#include "commanddesk.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "packagerows.h"
#include "testdesk.h"
#include "testprogramfolder.h"

#include "desktop/commands/packagedeletion.h"
#include "desktop/commands/packageoutput.h"
#include "desktop/commands/packageparameteredit.h"
#include "desktop/commands/packagereportpreview.h"
#include "desktop/commands/packagerunnow.h"
#include "engine/conversions.h"
#include "engine/enginecontext.h"
#include "engine/enginereport.h"
#include "engine/globals.h"
#include "engine/mailprocedures.h"
#include "engine/packageattachments.h"
#include "engine/packagepass.h"
#include "engine/registry.h"
#include "engine/runcontext.h"
#include "engine/startup.h"
#include "platform/desktopshell.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

using namespace qb;
using Answer = MessageAnswer;

namespace {

// In the order of the four parameter fields of orders.rpt: amount, paid, region, date. Stored
// values are matched to fields by position, so reordering this list changes what each field
// receives.
const QStringList kOrdersValues{u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01 00:00:00"_qs};
// The same four values as a condition on the example database. It gives the expected order numbers
// without going through the report engine, so it must be changed together with kOrdersValues.
const QString kOrdersWhere = u"o.Amount >= 500 AND o.Paid AND o.OrderDate >= '2024-02-01' AND c.Region = 'North'"_qs;

} // namespace

// The package commands of the desk windows and the history window, without their windows: a desk
// window is a test desk over a real item list, the history node a selection as the history
// window hands it over. Real database, real report engine, real exports and a real SMTP server.
class PackageCommandsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestProgramFolder> home;
    // Works on the database inside home, so it is created after home and released before it.
    std::unique_ptr<PackageRows> db;
    std::unique_ptr<mail::test::SmtpServer> smtp;
    // Owns the desks that g_Desks only points to. A desk that deletes itself on closing must not
    // be put here, or it would be deleted twice.
    std::vector<std::unique_ptr<TestDesk>> desks;
    RecordingDeskHost host;

    // Creates a desk, enters it in g_Desks under its index and makes it the current one. A second
    // call with the same index replaces the pointer in g_Desks, while the earlier desk stays alive
    // in desks until cleanup.
    TestDesk *desk(int index, const QString &caption = u"Desktop"_qs)
    {
        desks.push_back(std::make_unique<TestDesk>(index, caption));
        // Pads with null entries so that the index exists: from an empty list, index 2 gives three
        // entries, of which 0 and 1 stay null.
        while (g_Desks.size() <= index)
            g_Desks.append(nullptr);
        g_Desks[index] = desks.back().get();
        // Only ever raised, so adding a desk with a lower index later does not hide a higher one.
        g_DeskCount = qMax(g_DeskCount, index);
        g_CurDesk = index;
        return desks.back().get();
    }
    // A desk window listing the package with its item selected.
    TestDesk *deskOnPackage(int package)
    {
        TestDesk *d = desk(1);
        // The item key carries the package's ID, for example "Pckg:7"; the text "Figures" is only
        // what the list shows.
        d->addSelected(u"Pckg:"_qs + QString::number(package), u"Figures"_qs, DeskWindow::DeskIconPackage);
        return d;
    }
    // A package window listing the reports with the given one selected.
    TestDesk *deskOnReport(int index, const QList<std::pair<int, QString>> &reports, int selected)
    {
        TestDesk *d = desk(index, u"Package - Figures"_qs);
        // The key is the detail ID, a colon and the title, for example "12:1>orders". Tests rename
        // the item text later, but the key keeps both parts.
        for (const auto &[detail, title] : reports)
            d->list()->addItem(QString::number(detail) + u':' + title, title, DeskWindow::DeskIconPackageReport);
        // Selection runs after all items are in the list and goes by detail ID, since two entries
        // may show the same report. If no entry has the ID, nothing is selected.
        for (const auto &[detail, title] : reports)
            if (detail == selected)
                d->list()->select(QString::number(detail) + u':' + title);
        return d;
    }
    // A history node for one report of a package; it needs both IDs, the package in reportId and
    // the report's entry in detailId.
    static HistorySelection memberNode(int package, int detail, const QString &title)
    {
        HistorySelection node;
        node.kind = HistoryNodeKind::PackageReport;
        node.reportId = package;
        node.detailId = detail;
        node.text = title;
        return node;
    }
    // A history node for a whole package. The member count is taken as given and not read from the
    // database; the deletion question quotes it.
    static HistorySelection packageNode(int package, int members)
    {
        HistorySelection node;
        node.kind = HistoryNodeKind::Package;
        node.reportId = package;
        node.members = members;
        return node;
    }
    // Starts the mail server with its mailbox inside the test folder and points the mail profile
    // at it. Call it before the command that sends, and check the result: on false the profile has
    // not been written and no mail can arrive.
    bool startSmtp()
    {
        smtp = std::make_unique<mail::test::SmtpServer>();
        if (!smtp->startScript(u"mailbox"_qs, home->file(u"maildir"_qs)))
            return false;
        WriteRegString(HKEY_LOCAL_MACHINE, MailProfileKey, u"Transport"_qs, smtp->transport());
        WriteRegString(HKEY_LOCAL_MACHINE, MailProfileKey, u"Sender"_qs, u"Quillbay Reports <reports@example.com>"_qs);
        return true;
    }
    // Parses every message file the server lists at the time of the call, so call it after the
    // command under test has returned.
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> mail;
        for (const QString &path : smtp->messages())
            mail << mail::test::readMessage(path);
        return mail;
    }
    // One string per run with the columns joined by "|", oldest first. A successful run has an
    // empty ErrMsg and therefore ends in a bare "|", as in "7|2024-03-05,10:00:00|T|".
    QStringList history() const
    {
        return db->rows(u"SELECT ReportID, LastRun, Success, ErrMsg FROM ReportBatchHstry ORDER BY HistoryID"_qs);
    }
    // Shows what is left of a package across its three tables in one list: "b" for the package
    // row, "d" plus the ID for each report, "p" plus the text for each value. A package with two
    // reports and one value of 500 reads b, d1, d2, p500; an empty list means nothing is left in
    // any of them.
    QStringList packageRows(int package) const
    {
        return db->rows(
            u"SELECT 'b' FROM ReportBatch WHERE ReportID = ? UNION ALL SELECT 'd' || DetailID FROM ReportBatchDtls "
            "WHERE ReportID = ? UNION ALL SELECT 'p' || ParValue FROM ReportBatchPar WHERE ReportID = ?"_qs,
            {package, package, package});
    }
    // A package of the two example reports: orders with its four values, regions without any.
    std::tuple<int, int, int> examplePackage(const QString &format, const QString &mailBatch = u"F"_qs)
    {
        PackageRows::Package p;
        p.mailBatch = mailBatch;
        p.recipients = mailBatch == u"T" ? u"audit@example.com;"_qs : u"N/A"_qs;
        const int package = db->addPackage(p);
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), format);
        db->addValues(package, orders, kOrdersValues);
        const int regions = db->addReport(package, u"2>regions"_qs, db->example(u"regions.rpt"_qs), format);
        return {package, orders, regions};
    }

private slots:
    // The order counts: the folder must exist before the database is created in it, and the
    // database before PackageRows opens it. g_AlertWho is the address the failure alert is
    // expected to reach, and g_CrReport is emptied so that no report from an earlier test can
    // satisfy a check.
    void init()
    {
        home = std::make_unique<test::TestProgramFolder>();
        home->createLiveDatabase();
        db = std::make_unique<PackageRows>(home->path());
        g_AlertWho = u"ops@example.com"_qs;
        g_CrReport.reset();
    }
    // Takes everything down in dependency order: the open report and the desks first, then the
    // database rows and the mail server, and last the folder that holds their files. Removing home
    // earlier would pull files away from objects still using them.
    void cleanup()
    {
        g_CrReport.reset();
        desks.clear();
        db.reset();
        smtp.reset();
        home.reset();
    }

    // --- Execute Package... ---------------------------------------------------------------

    // Run at once, also after its end date and before its run time: every report exported,
    // all of them in one mail, a success row, the message, and the next run date as it was.
    void executePackageMailsEveryExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("PDF") << u"Acrobat Format (PDF)"_qs;
        QTest::newRow("Excel") << u"MS Excel"_qs;
    }
    void executePackageMailsEveryExport()
    {
        QFETCH(QString, format);
        QVERIFY(startSmtp());
        PackageRows::Package p;
        p.mailBatch = u"T"_qs;
        p.recipients = u"audit@example.com;"_qs;
        p.startDate = u"2023-01-01"_qs;
        p.endDate = u"2024-02-29"_qs; // ended before today, 2024-03-05
        p.nextRunDate = u"2024-03-05"_qs;
        // Later than the test clock's 10:00, so a run that waited for its time would not happen in
        // this test.
        p.runTime = u"23:00"_qs;
        const int package = db->addPackage(p);
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), format);
        db->addValues(package, orders, kOrdersValues);
        // regions.rpt has no parameter fields, so no values are stored for it.
        db->addReport(package, u"2>regions"_qs, db->example(u"regions.rpt"_qs), format);

        // The command finishes the whole run before it returns, so the checks below need no
        // waiting.
        PackageRunNow::fromDesk(deskOnPackage(package), host);

        QCOMPARE(home->prompts().messageTexts(), QStringList{u"Package executed successfully!"_qs});
        QCOMPARE(home->prompts().shown().at(0).icon, MessageIcon::Information);
        QCOMPARE(history(), QStringList{QStringLiteral("%1|2024-03-05,10:00:00|T|").arg(package)});
        // Still the date set above: a run by hand must not move the schedule on. The query needs
        // no condition because this test adds just one package.
        QCOMPARE(db->rows(u"SELECT NextRunDate FROM ReportBatch"_qs), QStringList{u"2024-03-05"_qs});

        // The format name decides the extension and which reader checks the files further down.
        const bool pdf = format.contains(u"PDF"_qs);
        const QString ext = pdf ? u".pdf"_qs : u".xls"_qs;
        const QList<QJsonObject> mail = received();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail[0][u"subject"_qs].toString(), u"Figures"_qs);
        QCOMPARE(mail[0][u"to"_qs].toArray().at(0).toString(), u"audit@example.com"_qs);
        const QJsonArray parts = mail[0][u"parts"_qs].toArray();
        // Two exports plus one leading part; the exports follow at 1 and 2 in the order of the
        // reports in the package.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[1][u"filename"_qs].toString(), u"orders"_qs + ext);
        QCOMPARE(parts[2][u"filename"_qs].toString(), u"regions"_qs + ext);
        // The attachments are the files left in the destination, read here by other programs.
        QCOMPARE(parts[1][u"sha256"_qs].toString().toLatin1(), mail::test::sha256Hex(db->out(u"orders"_qs + ext)));
        QCOMPARE(parts[2][u"sha256"_qs].toString().toLatin1(), mail::test::sha256Hex(db->out(u"regions"_qs + ext)));

        // Order numbers queried straight from the example sales database. The check that the list
        // is not empty matters, as an export without any orders would otherwise match an empty
        // expectation.
        const QStringList expected = test::expectedOrders(db->example(u"sales.db"_qs), kOrdersWhere);
        QVERIFY(!expected.isEmpty());
        if (pdf) {
            QCOMPARE(test::pdfOrderNumbers(db->out(u"orders.pdf"_qs)), expected);
            const QString regions = test::pdfText(db->out(u"regions.pdf"_qs));
            QVERIFY(regions.contains(u"Region: North"_qs));
            QVERIFY(regions.contains(u"Grand total"_qs));
        } else {
            const QString csv = test::workbookText(db->out(u"orders.xls"_qs));
            // xls2csv knows Excel's built-in date formats only: a column with its own date format
            // reads as the date's day number.
            const QRegularExpression detailLine(u"^\"?(\\d+)\"?,\"?(\\d\\d-\\d\\d-\\d\\d|\\d{5}\\b)"_qs);
            // The pattern keeps only lines that begin with an order number followed by a date, so
            // headings and totals drop out, and captures the number. The date may read as three
            // pairs of digits or as a day number: 2024-02-01 is 45323 in Excel, which fits the
            // five digits.
            QCOMPARE(test::orderNumbers(csv, detailLine), expected);
            const QString regions = test::workbookText(db->out(u"regions.xls"_qs));
            QVERIFY2(regions.startsWith(u"\"Sales by Region\""_qs) && regions.contains(u"\"Region: North\""_qs),
                     qPrintable(regions.left(400)));
        }
    }

    // Uses package ID 99, which is in the list but not in the database. Beyond the message, the
    // command must leave no trace: no history row, no export and no mail waiting to go out.
    void executeDeletedPackageSaysSo()
    {
        PackageRunNow::fromDesk(deskOnPackage(99), host);
        QCOMPARE(home->prompts().messageTexts(),
                 QStringList{u"The package no longer exists. It may have been deleted since the list was shown."_qs});
        QVERIFY(history().isEmpty());
        QVERIFY(QDir(db->out()).entryList(QDir::Files).isEmpty());
        // Passes both when the folder was never created and when it exists but is empty.
        QVERIFY(!QDir(home->file(u"Outbox"_qs)).exists() || QDir(home->file(u"Outbox"_qs)).isEmpty());
    }

    // A failed run: the failure row and the alert as a scheduled run leaves them, and a box.
    void executeFailingPackageTellsTheUser()
    {
        QVERIFY(startSmtp());
        PackageRows::Package p;
        p.mailBatch = u"T"_qs;
        p.recipients = u"audit@example.com;"_qs;
        const int package = db->addPackage(p);
        db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        // The second report's file does not exist. Placing it after a good one makes the run fail
        // midway, with one export already written.
        db->addReport(package, u"2>gone"_qs, db->example(u"gone.rpt"_qs), u"PDF"_qs);

        PackageRunNow::fromDesk(deskOnPackage(package), host);

        const QStringList rows = history();
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(QStringLiteral("%1|2024-03-05,10:00:00|F|").arg(package)), qPrintable(rows[0]));
        // The row and the box must both name the missing file, so that the cause can be found from
        // either place.
        QVERIFY2(rows[0].contains(u"gone.rpt"_qs), qPrintable(rows[0]));
        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(u"An error was encountered. "_qs) && boxes[0].contains(u"gone.rpt"_qs),
                 qPrintable(boxes[0]));
        QCOMPARE(home->prompts().shown().at(0).icon, MessageIcon::Exclamation);
        // Only the alert went out; the first report's export stays.
        const QList<QJsonObject> mail = received();
        QCOMPARE(mail.size(), 1);
        QCOMPARE(mail[0][u"subject"_qs].toString(), u"Pagewick Error"_qs);
        QCOMPARE(mail[0][u"to"_qs].toArray().at(0).toString(), u"ops@example.com"_qs);
        QVERIFY(QFileInfo::exists(db->out(u"orders.pdf"_qs)));
        QCOMPARE(db->rows(u"SELECT NextRunDate FROM ReportBatch"_qs), QStringList{u"2024-03-12"_qs});
    }

    // --- View Output... -------------------------------------------------------------------

    // The file the scheduled run wrote, from a package window (also after the item was renamed
    // there) and from the history window.
    void viewOutputOpensWhatThePassWrote()
    {
        auto [package, orders, regions] = examplePackage(u"Acrobat Format (PDF)"_qs);
        // Moves the next run date to the test's today, so that the scheduled pass picks the
        // package up.
        db->exec(u"UPDATE ReportBatch SET NextRunDate = '2024-03-05'"_qs);
        const RunContext context = ProgramRunContext();
        QVERIFY(PackagePass(context).run());
        QVERIFY(QFileInfo::exists(db->out(u"regions.pdf"_qs)));

        TestDesk *window = deskOnReport(2, {{orders, u"1>orders"_qs}, {regions, u"2>regions"_qs}}, regions);
        // Changes the shown text only. The command must still find the export, so it cannot build
        // the file name from what the list displays.
        window->list()->setText(QString::number(regions) + u":2>regions"_qs, u"Renamed"_qs);
        PackageOutput::fromDesk(window);
        PackageOutput::fromHistory(memberNode(package, regions, u"2>regions"_qs));
        const QList<ShellRequest> &requests = home->shell().requests();
        QCOMPARE(requests.size(), 2);
        for (const ShellRequest &request : requests) {
            // g_Attach is filled by the pass and counted from 1 in package order: orders is 1,
            // regions is 2. Comparing with it ties the opened file to the one actually written.
            QCOMPARE(request.file, g_Attach[2]);
            QCOMPARE(request.file, db->out(u"regions.pdf"_qs));
            QCOMPARE(request.verb, u"open"_qs);
        }
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }

    // One report twice in a package: each entry opens its own export, from either window.
    void viewOutputOfOneReportTwiceOpensEachFile()
    {
        PackageRows::Package p;
        p.recipients = u"N/A"_qs;
        const int package = db->addPackage(p);
        const int first = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(package, first, kOrdersValues);
        const int second = db->addReport(package, u"2>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->exec(u"UPDATE ReportBatch SET NextRunDate = '2024-03-05'"_qs);
        QVERIFY(PackagePass(ProgramRunContext()).run());
        // Both entries would export to orders.pdf; the second gets " (2)" before the extension so
        // that it does not overwrite the first.
        QCOMPARE(g_Attach[1], db->out(u"orders.pdf"_qs));
        QCOMPARE(g_Attach[2], db->out(u"orders (2).pdf"_qs));

        const QList<std::pair<int, QString>> items{{first, u"1>orders"_qs}, {second, u"2>orders"_qs}};
        // Opens the second entry before the first, so a command that took the first match, or the
        // last file written, would fail the comparison below. Each call puts a new desk at index
        // 2.
        PackageOutput::fromDesk(deskOnReport(2, items, second));
        PackageOutput::fromDesk(deskOnReport(2, items, first));
        PackageOutput::fromHistory(memberNode(package, second, u"2>orders"_qs));
        QStringList opened;
        for (const ShellRequest &request : home->shell().requests())
            opened << request.file;
        QCOMPARE(opened, (QStringList{db->out(u"orders (2).pdf"_qs), db->out(u"orders.pdf"_qs),
                                      db->out(u"orders (2).pdf"_qs)}));
        for (const QString &file : opened)
            QVERIFY(QFileInfo::exists(file));
        QVERIFY(home->prompts().messageTexts().isEmpty());
    }

    // A package that never ran has no file; nor has a format the runs do not export.
    void viewOutputWithoutFile_data()
    {
        // The two rows reach the same message by different ways: for the first the format could be
        // exported but no run took place, for the second there is no export to look for.
        QTest::addColumn<QString>("format");
        QTest::newRow("never ran") << u"MS Word"_qs;
        QTest::newRow("format without export") << u"Lotus 1-2-3"_qs;
    }
    void viewOutputWithoutFile()
    {
        QFETCH(QString, format);
        DesktopShell shell; // the real one: it finds no file and starts nothing
        // The context now points to a local object, so it has to be set back before this function
        // ends. Put no check that can return early between here and the line that restores it.
        context().shell = &shell;
        auto [package, orders, regions] = examplePackage(format);
        Q_UNUSED(package);
        Q_UNUSED(regions);
        PackageOutput::fromDesk(deskOnReport(2, {{orders, u"1>orders"_qs}}, orders));
        context().shell = &home->shell();
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"File not found"_qs});
        QCOMPARE(home->prompts().shown().at(0).icon, MessageIcon::Exclamation);
    }

    // --- Run Report... --------------------------------------------------------------------

    // The stored values go to the report's fields by position only.
    void previewGivesStoredValuesByPosition_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("fields"); // the current values of fields 1 to 4, "-" for none
        QTest::newRow("four values") << kOrdersValues
                                     << QStringList{u"500"_qs, u"true"_qs, u"North"_qs, u"2024-02-01"_qs};
        // Fields past the stored values get no current value at all, which is not the same as an
        // empty one.
        QTest::newRow("one value") << QStringList{u"250"_qs} << QStringList{u"250"_qs, u"-"_qs, u"-"_qs, u"-"_qs};
        QTest::newRow("none") << QStringList() << QStringList{u"-"_qs, u"-"_qs, u"-"_qs, u"-"_qs};
    }
    void previewGivesStoredValuesByPosition()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, fields);
        PackageRows::Package p;
        const int package = db->addPackage(p);
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(package, orders, stored);
        // Reads the fields of whatever report g_CrReport holds when it is called, counting from 1.
        // A date is cut to its day, so the stored "2024-02-01 00:00:00" compares as "2024-02-01",
        // and a Boolean reads "true" in lower case although "True" was stored.
        const auto currentValues = [] {
            QStringList values;
            for (int k = 1; k <= g_CrReport->parameterCount(); ++k) {
                const std::optional<QVariant> v = g_CrReport->firstCurrentValue(k);
                values << (!v                                    ? u"-"_qs
                           : v->typeId() == QMetaType::QDateTime ? v->toDateTime().date().toString(Qt::ISODate)
                                                                 : v->toString());
            }
            return values;
        };
        PackageReportPreview::fromDesk(deskOnReport(2, {{orders, u"1>orders"_qs}}, orders), host);
        QVERIFY(g_CrReport);
        QCOMPARE(currentValues(), fields);
        // Without this the second half could pass on the report that the desk command left open.
        g_CrReport.reset();
        PackageReportPreview::fromHistory(memberNode(package, orders, u"1>orders"_qs), host);
        QVERIFY(g_CrReport);
        QCOMPARE(currentValues(), fields);
        QVERIFY(home->prompts().messageTexts().isEmpty());
        // The busy state must be released after the preview has opened; the failing previews
        // further down check the same.
        QVERIFY(!home->busy().screenBusy());
    }

    // The preview prepares the report as the package's runs do, so that it shows what they export
    // or fails as they fail: a stored NULL is the empty text, a value with no field to go to is
    // refused.
    void previewPreparesAsTheRunsDo_data()
    {
        QTest::addColumn<QVariantList>("stored");
        QTest::addColumn<QString>("region"); // the current value of field 3, "-" for none
        QTest::addColumn<QString>("box");    // how the error box ends; empty for none
        // The expected region is an empty string, not "-": the field must receive a value, and
        // that value is the empty text.
        QTest::newRow("a stored NULL") << QVariantList{u"500"_qs, u"True"_qs, QVariant(), u"2024-02-01"_qs} << ""
                                       << "";
        // Four fields, five values: the first four are assigned, so the region is already "North"
        // when the fifth is refused and the box appears.
        QTest::newRow("a value beyond the last field")
            << QVariantList{u"500"_qs, u"True"_qs, u"North"_qs, u"2024-02-01"_qs, u"extra"_qs} << "North"
            << "[9]";
    }
    void previewPreparesAsTheRunsDo()
    {
        QFETCH(QVariantList, stored);
        QFETCH(QString, region);
        QFETCH(QString, box);
        const int package = db->addPackage({});
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        // Inserted row by row as QVariant, because an invalid QVariant is bound as NULL, which the
        // plain text lists used elsewhere are not meant to express.
        for (const QVariant &value : stored)
            db->exec(u"INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, ?)"_qs,
                     {package, orders, value});
        PackageReportPreview::preview(orders, host);
        QVERIFY(g_CrReport);
        // Field 3 is the region, the one that receives the NULL in the first data row.
        const std::optional<QVariant> current = g_CrReport->firstCurrentValue(3);
        QCOMPARE(current ? current->toString() : u"-"_qs, region);
        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(boxes[0].startsWith(u"Quillbay encountred an error. "_qs) && boxes[0].endsWith(box),
                     qPrintable(boxes[0]));
        QVERIFY(!home->busy().screenBusy());
    }

    // Several cases share one test, and the list of boxes keeps growing through it: none after
    // regions, two after the bad value and the missing file, and still two at the end.
    void previewOfOtherReports()
    {
        const int package = db->addPackage({});
        const int regions = db->addReport(package, u"2>regions"_qs, db->example(u"regions.rpt"_qs), u"PDF"_qs);
        db->addValues(package, regions, {u"ignored"_qs});
        const int bad = db->addReport(package, u"3>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        // The first field is the amount and does not accept this text, so the preview fails while
        // handing over values, not while opening the file.
        db->addValues(package, bad, {u"lots"_qs});
        const int gone = db->addReport(package, u"4>gone"_qs, db->example(u"gone.rpt"_qs), u"PDF"_qs);

        // Without parameter fields it opens; its stored row is left alone.
        PackageReportPreview::fromHistory(memberNode(package, regions, u"2>regions"_qs), host);
        QVERIFY(g_CrReport);
        QCOMPARE(g_CrReport->title(), u"Sales by Region"_qs);
        QVERIFY(home->prompts().messageTexts().isEmpty());

        // A value its field does not take, a file that is not there: the standard error box.
        PackageReportPreview::preview(bad, host);
        PackageReportPreview::preview(gone, host);
        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].startsWith(u"Quillbay encountred an error. "_qs) && boxes[0].endsWith(u"[13]"_qs),
                 qPrintable(boxes[0]));
        QVERIFY2(boxes[1].startsWith(u"Quillbay encountred an error. "_qs) && boxes[1].contains(u"gone.rpt"_qs),
                 qPrintable(boxes[1]));
        QVERIFY(!home->busy().screenBusy());

        // A report deleted after the list was shown: nothing at all.
        g_CrReport.reset();
        // No entry has this ID. The report was released just before, so a null g_CrReport shows
        // that nothing was opened.
        PackageReportPreview::preview(9999, host);
        QVERIFY(!g_CrReport);
        QCOMPARE(home->prompts().messageTexts().size(), 2);
    }

    // --- Edit Parameters... ---------------------------------------------------------------

    // The dialog gets the stored values by position and the opener tag; its OK replaces them by
    // one value per parameter field. Cancel and a refused value leave them.
    void editParameters_data()
    {
        // stored is what the database holds at first, handedIn what the dialog finds in
        // g_ParValues, answer what it puts back, after what the database holds in the end, and box
        // how the error message begins, empty when none is expected.
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("handedIn");
        QTest::addColumn<QStringList>("answer"); // empty: Cancel
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("box");
        const QStringList typed{u"300"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs};
        // Missing values are filled up with empty texts, so the dialog gets four entries from two
        // stored ones, and after OK four rows are stored.
        QTest::newRow("two stored of four")
            << QStringList{u"500"_qs, u"True"_qs} << QStringList{u"500"_qs, u"True"_qs, u""_qs, u""_qs} << typed
            << typed << QString();
        // The fifth value has no field, so the dialog never sees it, and after OK it is gone from
        // the database as well.
        QTest::newRow("five stored of four")
            << (kOrdersValues + QStringList{u"extra"_qs}) << kOrdersValues << typed << typed << QString();
        QTest::newRow("cancel") << QStringList{u"500"_qs, u"True"_qs}
                                << QStringList{u"500"_qs, u"True"_qs, u""_qs, u""_qs} << QStringList()
                                << QStringList{u"500"_qs, u"True"_qs} << QString();
        // "lots" is no amount. The other three answers are valid, yet none of them may be stored:
        // the old four stay as a whole.
        QTest::newRow("refused value") << kOrdersValues << kOrdersValues
                                       << QStringList{u"lots"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs}
                                       << kOrdersValues << u"Quillbay encountred an error. "_qs;
    }
    void editParameters()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, handedIn);
        QFETCH(QStringList, answer);
        QFETCH(QStringList, after);
        QFETCH(QString, box);
        const int package = db->addPackage({});
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(package, orders, stored);
        QString caller;
        QStringList seen;
        // Takes the dialog's place: it records the tag and values as the dialog would find them,
        // then either cancels or answers through the same globals. The tag and values are copied
        // here because the command may change the globals after the callback returns.
        PackageParameterEdit edit([&](KeyedItemList *openerList) {
            QVERIFY(!openerList);
            caller = g_ParCaller;
            seen = g_ParValues;
            if (answer.isEmpty())
                g_ParCancelled = true;
            else
                g_ParValues = answer;
        });
        edit.fromHistory(memberNode(package, orders, u"1>orders"_qs));
        QCOMPARE(caller, u"frmViewer"_qs);
        QCOMPARE(seen, handedIn);
        QCOMPARE(db->values(orders), after);
        // Exactly one distinct ID, so the rewritten rows still belong to this package and were not
        // filed under another number.
        QCOMPARE(db->rows(u"SELECT DISTINCT ReportID FROM ReportBatchPar"_qs), QStringList{QString::number(package)});
        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QVERIFY2(boxes[0].startsWith(box) && boxes[0].endsWith(u"[13]"_qs), qPrintable(boxes[0]));
        QVERIFY(!home->busy().screenBusy());
    }

    // What the dialog gave the report's fields is stored in the form every run reads; the desk
    // and the history command store alike, also for a renamed item.
    void editParametersStoresCurrentValues()
    {
        const int package = db->addPackage({});
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        // Field 4 is answered in two ways, as text in g_ParValues and as a current value on the
        // open report. The current value must win: "2024-02-01 08:30:00" is stored and not "as
        // typed", while the other three are stored as given in g_ParValues.
        PackageParameterEdit edit([](KeyedItemList *) {
            g_ParValues = QStringList{u"1250.5"_qs, u"True"_qs, u"West"_qs, u"as typed"_qs};
            g_CrReport->addCurrentValue(4, QDateTime(QDate(2024, 2, 1), QTime(8, 30)));
        });
        TestDesk *window = deskOnReport(2, {{orders, u"1>orders"_qs}}, orders);
        window->list()->setText(QString::number(orders) + u":1>orders"_qs, u"Renamed"_qs);
        edit.fromDesk(window);
        const QStringList fromDesk = db->values(orders);
        QCOMPARE(fromDesk, (QStringList{u"1250.5"_qs, u"True"_qs, u"West"_qs, u"2024-02-01 08:30:00"_qs}));
        // Empties the table, so the second comparison can pass only on rows written by the history
        // command.
        db->exec(u"DELETE FROM ReportBatchPar"_qs);
        edit.fromHistory(memberNode(package, orders, u"1>orders"_qs));
        QCOMPARE(db->values(orders), fromDesk);
    }

    // With no parameter fields the callback must not be reached. The user gets an information box,
    // and the row stored for the report stays, although no field would take it.
    void editParametersOfReportWithout()
    {
        const int package = db->addPackage({});
        const int regions = db->addReport(package, u"2>regions"_qs, db->example(u"regions.rpt"_qs), u"PDF"_qs);
        db->addValues(package, regions, {u"kept"_qs});
        bool shown = false;
        PackageParameterEdit([&](KeyedItemList *) {
            shown = true;
        }).fromHistory(memberNode(package, regions, u"2>regions"_qs));
        QVERIFY(!shown);
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"This report does not have any parameters."_qs});
        QCOMPARE(home->prompts().shown().at(0).icon, MessageIcon::Information);
        QCOMPARE(db->values(regions), QStringList{u"kept"_qs});
    }

    // A write that fails half-way leaves the old values, and says why.
    void editParametersFailingHalfWayKeepsTheOld()
    {
        const int package = db->addPackage({});
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(package, orders, kOrdersValues);
        // The trigger accepts "300" and "False" and aborts on "South", the third value. The old
        // four can then survive only if the replacement is undone as a whole. The old region is
        // "North", so the trigger hits nothing but the new set.
        db->exec(u"CREATE TRIGGER refuse BEFORE INSERT ON ReportBatchPar WHEN NEW.ParValue = 'South' "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"_qs);
        PackageParameterEdit([](KeyedItemList *) {
            g_ParValues = QStringList{u"300"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs};
        }).fromHistory(memberNode(package, orders, u"1>orders"_qs));
        QCOMPARE(db->values(orders), kOrdersValues);
        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), 1);
        // The text raised by the trigger has to reach the box, so that the user learns the
        // database's own reason.
        QVERIFY2(boxes[0].contains(u"disk full"_qs), qPrintable(boxes[0]));
    }

    // --- Delete Package... / Delete Report... ---------------------------------------------

    void deletePackageFromDesk_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void deletePackageFromDesk()
    {
        QFETCH(bool, yes);
        auto [package, orders, regions] = examplePackage(u"PDF"_qs);
        Q_UNUSED(orders);
        Q_UNUSED(regions);
        // Adds one past run, so that the last check can tell a kept history from one that was
        // empty all along.
        db->addPackageRun(package, u"2024-03-04,09:00:00"_qs, true);
        TestDesk *window = deskOnPackage(package);
        // Queued first, because the question is asked and answered inside the call that follows.
        home->prompts().queueAnswer(yes ? Answer::Yes : Answer::No);
        PackageDeletion::fromDesk(window);
        QCOMPARE(home->prompts().messageTexts(),
                 QStringList{u"Delete the current batch? All scheduled reports will be deleted."_qs});
        QCOMPARE(home->prompts().shown().at(0).buttons, MessageButtons::YesNo);
        QCOMPARE(home->prompts().shown().at(0).icon, MessageIcon::None);
        // With Yes all three tables must be clear of the package, with No at least one row
        // remains; the list item in the next line goes or stays along with it.
        QCOMPARE(packageRows(package).isEmpty(), yes);
        QCOMPARE(window->list()->count(), yes ? 0 : 1);
        QCOMPARE(history().size(), 1); // the run history stays
    }

    // The second-to-last report leaves its list; the package stays.
    void deleteReportFromPackageWindow()
    {
        auto [package, orders, regions] = examplePackage(u"PDF"_qs);
        TestDesk *window = deskOnReport(2, {{orders, u"1>orders"_qs}, {regions, u"2>regions"_qs}}, orders);
        window->list()->setText(QString::number(orders) + u":1>orders"_qs, u"Renamed"_qs);
        home->prompts().queueAnswer(Answer::Yes);
        PackageDeletion::fromDesk(window);
        QCOMPARE(home->prompts().messageTexts(), QStringList{u"Remove the current report from the batch?"_qs});
        // The four values of orders are gone with its entry. Only the package row and regions are
        // left, and regions had no values of its own.
        QCOMPARE(packageRows(package), (QStringList{u"b"_qs, u"d"_qs + QString::number(regions)}));
        QCOMPARE(window->list()->keys(), QStringList{QString::number(regions) + u":2>regions"_qs});
        // The package window is still registered and so has not been closed; that happens only
        // when its last report goes.
        QVERIFY(g_Desks[2]);
    }

    // The last report takes its package along: the package window closes, and the package's item
    // leaves the window it was opened from, whatever is selected there.
    void deleteLastReportClosesThePackageWindow()
    {
        PackageRows::Package p;
        const int package = db->addPackage(p);
        const int orders = db->addReport(package, u"1>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(package, orders, kOrdersValues);
        // The same settings are reused under a second name, giving a package that must come
        // through untouched.
        p.name = u"Other"_qs;
        const int other = db->addPackage(p);
        TestDesk *root = desk(1);
        root->list()->addItem(u"Pckg:"_qs + QString::number(package), u"Figures"_qs, DeskWindow::DeskIconPackage);
        // The other package is the selected one, so removing the selected item instead of the one
        // with the matching key would take the wrong entry.
        root->addSelected(u"Pckg:"_qs + QString::number(other), u"Other"_qs, DeskWindow::DeskIconPackage);
        auto *packageWindow = new TestDesk(2, u"Package - Figures"_qs);
        // The window deletes itself when it closes.
        g_Desks.append(packageWindow);
        // The append above lands at index 2 only because desk(1) has just filled the list up to
        // index 1. The current desk is set by hand, as this window does not go through desk().
        g_CurDesk = 2;
        packageWindow->addSelected(QString::number(orders) + u":1>orders"_qs, u"1>orders"_qs,
                                   DeskWindow::DeskIconPackageReport);
        packageWindow->show();
        home->prompts().queueAnswer(Answer::Yes);
        PackageDeletion::fromDesk(packageWindow);
        QVERIFY(packageRows(package).isEmpty());
        // The window may close only after the command has returned, so the test waits for its
        // entry to become null before it looks at the other desk.
        QVERIFY(test::waitFor([] { return !g_Desks[2]; }, 5));
        QCOMPARE(root->list()->keys(), QStringList{u"Pckg:"_qs + QString::number(other)});
        QCOMPARE(packageRows(other), QStringList{u"b"_qs});
    }

    // The ID is in the list but not in the database. The user is still asked first, so there are
    // two boxes, the question and then the error, and the item stays in the list because nothing
    // was deleted.
    void deleteReportAlreadyGone()
    {
        TestDesk *window = deskOnReport(2, {{4711, u"1>orders"_qs}}, 4711);
        home->prompts().queueAnswer(Answer::Yes);
        PackageDeletion::fromDesk(window);
        const QStringList boxes = home->prompts().messageTexts();
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[1].startsWith(u"Quillbay encountred an error. "_qs) && boxes[1].endsWith(u"[3021]"_qs),
                 qPrintable(boxes[1]));
        QCOMPARE(window->list()->count(), 1);
    }

    void deleteFromHistory_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void deleteFromHistory()
    {
        QFETCH(bool, yes);
        auto [package, orders, regions] = examplePackage(u"PDF"_qs);
        // A second entry of orders.rpt with its own single value, so that deleting by report file
        // instead of by detail ID would show up as losses in the first entry.
        const int third = db->addReport(package, u"3>orders"_qs, db->example(u"orders.rpt"_qs), u"PDF"_qs);
        db->addValues(package, third, {u"100"_qs});

        // A report: its values go, the others' stay; the package keeps its row.
        home->prompts().queueAnswer(yes ? Answer::Yes : Answer::No);
        PackageDeletion::fromHistory(memberNode(package, third, u"3>orders"_qs), host);
        QCOMPARE(home->prompts().messageTexts().last(), u"Remove the current report from the batch?"_qs);
        // Built in the order packageRows returns: package, reports, values. With No the third
        // report and its value 100 are added at the end of their groups.
        QStringList expected{u"b"_qs, u"d"_qs + QString::number(orders), u"d"_qs + QString::number(regions)};
        if (!yes)
            expected << u"d"_qs + QString::number(third);
        expected += QStringList{u"p500"_qs, u"pTrue"_qs, u"pNorth"_qs, u"p2024-02-01 00:00:00"_qs};
        if (!yes)
            expected << u"p100"_qs;
        QCOMPARE(packageRows(package), expected);

        // The package, after a question that counts its reports.
        home->prompts().queueAnswer(yes ? Answer::Yes : Answer::No);
        // The count of 3 comes from the node. With Yes only two reports are left by now, and the
        // question still says 3, as it repeats what the history window handed over.
        PackageDeletion::fromHistory(packageNode(package, 3), host);
        QCOMPARE(home->prompts().messageTexts().last(),
                 u"Delete the current batch? All 3 scheduled reports will be deleted."_qs);
        QCOMPARE(packageRows(package).isEmpty(), yes);
    }

    // A deletion that fails half-way deletes nothing.
    void deleteFailingHalfWayKeepsEverything()
    {
        auto [package, orders, regions] = examplePackage(u"PDF"_qs);
        Q_UNUSED(regions);
        const QStringList before = packageRows(package);
        // The trigger fires for each value row to be deleted. It takes effect because orders has
        // four of them; regions alone has none and would be deleted without an error.
        db->exec(u"CREATE TRIGGER refuse BEFORE DELETE ON ReportBatchPar BEGIN SELECT RAISE(ABORT, 'locked'); END"_qs);
        home->prompts().queueAnswer(Answer::Yes);
        PackageDeletion::fromHistory(packageNode(package, 2), host);
        home->prompts().queueAnswer(Answer::Yes);
        PackageDeletion::fromHistory(memberNode(package, orders, u"1>orders"_qs), host);
        // Compared after both attempts, so neither the package deletion nor the report deletion
        // may have left a part of its work behind.
        QCOMPARE(packageRows(package), before);
        const QStringList boxes = home->prompts().messageTexts();
        // Each attempt shows its question and then its error, so the errors are at 1 and 3.
        QCOMPARE(boxes.size(), 4);
        QVERIFY2(boxes[1].contains(u"locked"_qs) && boxes[3].contains(u"locked"_qs), qPrintable(boxes.join(u" / "_qs)));
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its slots to be known.
QTEST_MAIN(PackageCommandsTest)
#include "tst_packagecommands.moc"
