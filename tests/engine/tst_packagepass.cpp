/*
 * Runs the package pass over a small database and checks what it leaves behind: the next run date,
 * the history rows, the exported files, the mail and the alerts. A test adds a package and its
 * reports, sets the harness clock, mail answer or database to the case it needs, and then runs the
 * pass once or several times. The harness writes report opens, exports and mails to a call log, so
 * a test can also show that a step did not happen. A due package either moves to its next date
 * with a success row, or stays due with a failure row and an alert, and the next package follows.
 */
#include "runfixture.h"

#include "engine/packageattachments.h"
#include "engine/packagepass.h"

using namespace runfixture;
using qb::PackagePass;

// The defaults of addPackage fit the clock set in init: a daily package at 09:00 with the date
// 2003-01-15 is due at 09:30 on that day. Tests change one of these values to get the case they
// need.
class PackagePassTest : public QObject
{
    Q_OBJECT

    static int addPackage(Harness &h, const QString &nextRunDate, const QString &mailBatch = u"T"_qs,
                          const QString &recipients = u"Sales;Audit;"_qs,
                          const QString &frequency = u"Daily"_qs, const QString &runTime = u"09:00"_qs)
    {
        // Creates the folder and stores it with its final "/", so the default package can export.
        // Tests of other destinations overwrite the column afterwards. The function returns the id
        // of the new row, under which its reports, parameters and history are kept.
        const QString destination = h.folder.dir.path() + u"/Out/"_qs;
        QDir().mkpath(destination);
        return h.folder
            .exec(u"INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, "
                  "Subject, Message, Destination, NextRunDate, BatchName, MailBatch) VALUES ('NONE', ?, ?, ?, "
                  "'2003-01-01', '3000-12-31', 'Monthly figures', 'Attached', ?, ?, 'Figures', ?)"_qs,
                  {recipients, frequency, runTime, destination, nextRunDate, mailBatch})
            .toInt();
    }
    static int addReport(Harness &h, int package, const QString &title, const QString &format = u"PDF"_qs)
    {
        // Titles have the form number, ">" and name. The part after the first ">" names the report
        // file, so "1>Sales Summary" gives "Sales Summary.rpt".
        const QString name = title.section(u'>', 1) + u".rpt"_qs;
        return h.folder
            .exec(u"INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) VALUES (?, ?, ?, ?)"_qs,
                  {QString::number(package), title, h.folder.report(name), format})
            .toInt();
    }
    // Gives an empty string when the package has no row, so a comparison fails cleanly instead of
    // reading past the end of the list.
    static QString nextRunDate(Harness &h, int id)
    {
        return h.folder.rows(u"SELECT NextRunDate FROM ReportBatch WHERE ReportID = ?"_qs, {id}).value(0);
    }
    // One string per row with the columns joined by "|", in the order written. A success row ends
    // in "|T|" because its error text is empty.
    static QStringList history(Harness &h)
    {
        return h.folder.rows(u"SELECT ReportID, LastRun, Success, ErrMsg FROM ReportBatchHstry ORDER BY HistoryID"_qs);
    }

private slots:
    // A new harness for each test, with its own database, clock and log. The time is half an hour
    // past the default run time of 09:00.
    void init() { h = std::make_unique<Harness>(); h->now = QDateTime(QDate(2003, 1, 15), QTime(9, 30)); }

    void mailedPackageMovesOnWithSuccessRow()
    {
        const int id = addPackage(*h, u"2003-01-15"_qs, u"T"_qs, u"Sales;Audit;"_qs, u"Monthly"_qs);
        const int first = addReport(*h, id, u"1>Sales Summary"_qs);
        addReport(*h, id, u"2>Regions"_qs, u"HTML"_qs);
        // Two entries for a report with two parameters; the two values inserted below are then
        // logged as value 1 and value 2, in the order of their rows.
        h->engine.types[h->folder.dir.filePath(u"Sales Summary.rpt"_qs)] = {7, 12};
        // Parameter rows are tied to the package and to one report in it, so the second report of
        // this package has none.
        h->folder.exec(u"INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, '100')"_qs, {id, first});
        h->folder.exec(u"INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, 'North')"_qs, {id, first});
        PackagePass(h->context).run();
        // A monthly package does not simply keep its day of the month: from 2003-01-15 it moves to
        // 2003-02-03.
        QCOMPARE(nextRunDate(*h, id), u"2003-02-03"_qs);
        QCOMPARE(history(*h), QStringList{QStringLiteral("%1|2003-01-15,09:30:00|T|").arg(id)});
        QVERIFY(h->calls.log.contains(u"value 1 100"_qs));
        QVERIFY(h->calls.log.contains(u"value 2 North"_qs));
        QVERIFY(h->calls.log.contains(u"file-export 31 Sales Summary.pdf"_qs));
        // The file name depends on the format. The PDF drops the number of the title, "1>Sales
        // Summary" becoming "Sales Summary.pdf", while HTML keeps it and loses only the ">", so
        // "2>Regions" becomes "2Regions.htm".
        QVERIFY(h->calls.log.contains(u"file-export 32 2Regions.htm"_qs));
        // The log line holds the subject, then the number of recipients and the number of
        // attachments, here 2 and 2.
        QVERIFY(h->calls.log.contains(u"batch-mail Monthly figures 2 2"_qs));
        QCOMPARE(qb::g_Recipients, (QStringList{QString(), u"Sales"_qs, u"Audit"_qs}));
        const QString out = h->folder.dir.path() + u"/Out/"_qs;
        QCOMPARE(qb::g_Attach[1], out + u"Sales Summary.pdf"_qs);
        QCOMPARE(qb::g_Attach[2], out + u"2Regions.htm"_qs);
        // The slot after the last export has to be empty, so that no path of an earlier package
        // can go out with this one.
        QCOMPARE(qb::g_Attach[3], QString());
        // After the pass no package may be left as the current one, and the timer has to run
        // again, or no further pass would start.
        QVERIFY(!h->current);
        QVERIFY(h->window.timerOn);
    }

    void recipients_data()
    {
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QStringList>("split");
        QTest::newRow("final ;") << "Sales;Audit;" << QStringList{u""_qs, u"Sales"_qs, u"Audit"_qs};
        QTest::newRow("no final ;") << "Sales;Audit" << QStringList{u""_qs, u"Sales"_qs, u"Audit"_qs};
        QTest::newRow("single") << "Sales" << QStringList{u""_qs, u"Sales"_qs};
        QTest::newRow("N/A") << "N/A" << QStringList{u""_qs, u"N/A"_qs};
        // The last semicolon closes an entry and adds none, but an empty entry in between keeps
        // its place: "a;;b;" fills slots 1 to 3 and returns 3.
        QTest::newRow("empty between") << "a;;b;" << QStringList{u""_qs, u"a"_qs, u""_qs, u"b"_qs};
    }
    void recipients()
    {
        QFETCH(QString, recipients);
        QFETCH(QStringList, split);
        // The return value leaves out the empty entry 0, so it is the size of the list less one
        // and at the same time the index of the last recipient.
        QCOMPARE(PackagePass::splitRecipients(recipients), split.size() - 1);
        QCOMPARE(qb::g_Recipients, split);
    }

    void unmailedPackageIsExportedAndMovesOn()
    {
        // "Quartely" is the spelling the frequency is matched by; with it the date moves on three
        // months, from 2003-01-15 to 2003-04-15. Correcting it here alone would test a different
        // value.
        const int id = addPackage(*h, u"2003-01-15"_qs, u"F"_qs, u"N/A"_qs, u"Quartely"_qs);
        addReport(*h, id, u"1>Sales"_qs, u"MS Excel"_qs);
        PackagePass(h->context).run();
        // Joined into one text because the log lines carry more than the word searched for, and
        // contains() on the list matches whole lines.
        QVERIFY(!h->calls.log.join(u'\n').contains(u"batch-mail"_qs));
        QVERIFY(h->calls.log.contains(u"file-export 27 Sales.xls"_qs));
        QCOMPARE(nextRunDate(*h, id), u"2003-04-15"_qs);
        // The recipients are split also for a package that is not mailed, so "N/A" ends up as
        // recipient 1 without being used.
        QCOMPARE(qb::g_Recipients, (QStringList{QString(), u"N/A"_qs}));
        QCOMPARE(history(*h).size(), 1);
    }

    // A package that cannot leave its files where they belong fails before anything is exported:
    // its failure row says why, the alert goes out, nothing is mailed, and it stays due.
    void packageThatCannotExportFails_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("destination"); // "@" stands for the program folder
        QTest::addColumn<QString>("why");
        const QString keep = u"; nothing was exported and the package stays due."_qs;
        // Formats are compared with their case: "pdf" is refused although "PDF" is exported.
        QTest::newRow("format in lower case") << u"pdf"_qs << u"@/Out/"_qs
                                              << u"report \"2>B\": The format \"pdf\" is not one the program exports"_qs + keep;
        QTest::newRow("no format") << QString() << u"@/Out/"_qs
                                   << u"report \"2>B\": The format \"\" is not one the program exports"_qs + keep;
        QTest::newRow("no destination") << u"PDF"_qs << QString() << u"The package has no destination folder"_qs + keep;
        QTest::newRow("destination missing")
            << u"PDF"_qs << u"@/Gone/"_qs << u"The destination folder \"@/Gone/\" does not exist"_qs + keep;
        // The path exists but is a file, which the test creates before the pass runs. It has its
        // own message, apart from the one for a missing folder.
        QTest::newRow("destination is a file")
            << u"PDF"_qs << u"@/Out/A.pdf"_qs << u"The destination \"@/Out/A.pdf\" is not a folder"_qs + keep;
    }
    void packageThatCannotExportFails()
    {
        QFETCH(QString, format);
        QFETCH(QString, destination);
        QFETCH(QString, why);
        const QString home = h->folder.dir.path();
        // The program folder is a different path in each run, so the rows hold "@" and both the
        // destination and the expected text get the real path here.
        destination.replace(u'@', home);
        why.replace(u'@', home);
        const int id = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, id, u"1>A"_qs);
        // The first report is good and the second has the format under test. That no export is
        // logged at all shows that the whole package is checked before the first report is opened.
        addReport(*h, id, u"2>B"_qs, format);
        // Creates an empty file under that name; the temporary object closes it at the end of the
        // statement.
        QFile(home + u"/Out/A.pdf"_qs).open(QIODevice::WriteOnly);
        h->folder.exec(u"UPDATE ReportBatch SET Destination = ?"_qs, {destination});
        PackagePass(h->context).run();
        // A failure tied to a report goes on with ", report ..." after the package, while one of
        // the package itself follows a colon. The row about the missing folder thus reads "Package
        // "Figures" (id): The destination folder ...".
        const QString failure = QStringLiteral("Package \"Figures\" (%1)").arg(id) +
                                (why.startsWith(u"report") ? u", "_qs : u": "_qs) + why;
        QCOMPARE(history(*h), QStringList{QStringLiteral("%1|2003-01-15,09:30:00|F|").arg(id) + failure});
        QCOMPARE(h->mail.alerts.size(), 1);
        // The history row holds the bare text; the alert puts the procedure name before it and an
        // error code in brackets after it.
        QVERIFY2(h->mail.alerts[0].startsWith(u"An error occured in BatchReport. "_qs + failure + u" ["_qs),
                 qPrintable(h->mail.alerts[0]));
        // Not even opening a report is allowed, as the check has to come before any work on the
        // package.
        QCOMPARE(h->calls.log.filter(u"open"_qs), QStringList{});
        QCOMPARE(h->calls.log.filter(u"file-export"_qs), QStringList{});
        QCOMPARE(h->calls.log.filter(u"batch-mail"_qs), QStringList{});
        QCOMPARE(nextRunDate(*h, id), u"2003-01-15"_qs);
    }

    // A destination without its final "/" is the folder all the same; two reports of one name
    // get two files, each attached once.
    void exportsLandInTheDestinationUnderTheirOwnNames()
    {
        const int id = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, id, u"1>Sales"_qs);
        addReport(*h, id, u"2>Sales"_qs);
        addReport(*h, id, u"3>Stock"_qs);
        // Left without the final "/" on purpose. Joined as plain text, folder and name would give
        // "OutSales.pdf" beside the folder, which the last check of this test rules out.
        const QString out = h->folder.dir.path() + u"/Out"_qs;
        h->folder.exec(u"UPDATE ReportBatch SET Destination = ?"_qs, {out});
        PackagePass(h->context).run();
        QCOMPARE(history(*h), QStringList{QStringLiteral("%1|2003-01-15,09:30:00|T|").arg(id)});
        // The second "Sales" gets " (2)" before the extension. Without that it would overwrite the
        // first file, and the mail would carry the same file twice.
        QCOMPARE(h->calls.log.filter(u"file-export"_qs),
                 (QStringList{u"file-export 31 Sales.pdf"_qs, u"file-export 31 Sales (2).pdf"_qs,
                              u"file-export 31 Stock.pdf"_qs}));
        QCOMPARE((QStringList{qb::g_Attach[1], qb::g_Attach[2], qb::g_Attach[3]}),
                 (QStringList{out + u"/Sales.pdf"_qs, out + u"/Sales (2).pdf"_qs, out + u"/Stock.pdf"_qs}));
        QVERIFY(h->calls.log.contains(u"batch-mail Monthly figures 2 3"_qs));
        QVERIFY(!QFileInfo::exists(h->folder.dir.path() + u"/OutSales.pdf"_qs));
    }

    void twentyOneReportsFailWithError9()
    {
        const int id = addPackage(*h, u"2003-01-15"_qs);
        // arg() replaces both places of %1, so the titles run from "1>R1" to "21>R21".
        for (int i = 1; i <= 21; ++i)
            addReport(*h, id, QStringLiteral("%1>R%1").arg(i));
        PackagePass(h->context).run();
        // There are 20 attachment slots. The reports before the limit are exported, and number 21
        // fails before its export, so R20.pdf exists and R21.pdf does not.
        QCOMPARE(h->calls.log.filter(u"file-export"_qs).size(), 20);
        QVERIFY(!QFileInfo::exists(h->folder.dir.filePath(u"Out/R21.pdf"_qs)));
        QVERIFY(QFileInfo::exists(h->folder.dir.filePath(u"Out/R20.pdf"_qs)));
        QVERIFY(!h->calls.log.join(u'\n').contains(u"batch-mail"_qs));
        // The package stays due although 20 files have been written; a later pass starts it again
        // from its first report.
        QCOMPARE(nextRunDate(*h, id), u"2003-01-15"_qs);
        const QString why =
            QStringLiteral("Package \"Figures\" (%1), report \"21>R21\": Subscript out of range")
                .arg(id);
        QCOMPARE(history(*h),
                 QStringList{QStringLiteral("%1|2003-01-15,09:30:00|F|").arg(id) + why});
        // An alert is recorded as text, address, subject and importance, joined by "|". The error
        // number 9 appears in the alert but not in the history row.
        QCOMPARE(h->mail.alerts, QStringList{u"An error occured in BatchReport. "_qs + why +
                                             u" [9]|ops@example.com|Pagewick Error|1"_qs});
        QVERIFY(h->window.timerOn);
    }

    void mailNotSentTakesTheFailurePath()
    {
        const int id = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, id, u"1>Sales"_qs);
        // The mail step returns false instead of raising an error, and the reason comes from the
        // separate failure value. The pass has to turn both into a failure with that text and
        // code.
        h->mail.answer = false;
        h->mail.failure = {-2147467259, u"Connection refused"_qs};
        PackagePass(h->context).run();
        // Exported but not mailed counts as not run: the date does not move, so the package is
        // tried again.
        QCOMPARE(nextRunDate(*h, id), u"2003-01-15"_qs);
        const QString why =
            QStringLiteral("Package \"Figures\" (%1): The mail was not sent (Connection refused); "
                           "the package stays due.")
                .arg(id);
        QCOMPARE(history(*h),
                 QStringList{QStringLiteral("%1|2003-01-15,09:30:00|F|").arg(id) + why});
        QCOMPARE(h->mail.alerts,
                 QStringList{u"An error occured in BatchReport. "_qs + why +
                             u" [-2147467259]|ops@example.com|Pagewick Error|1"_qs});
    }

    // A failing package does not hold back the ones after it.
    void errorInSecondOfThree()
    {
        const int one = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, one, u"1>A"_qs);
        const int two = addPackage(*h, u"2003-01-15"_qs);
        // Inserted by hand because addReport would create the report file; here the path has to
        // lead nowhere.
        h->folder.exec(u"INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) VALUES (?, '1>Gone', ?, 'PDF')"_qs,
                       {two, h->folder.dir.filePath(u"Gone.rpt"_qs)});
        const int three = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, three, u"1>C"_qs);
        PackagePass(h->context).run();
        // The first and third packages move on by a day and the second keeps its date, so its
        // failure neither stops the pass nor undoes the package before it.
        QCOMPARE(nextRunDate(*h, one), u"2003-01-16"_qs);
        QCOMPARE(nextRunDate(*h, two), u"2003-01-15"_qs);
        QCOMPARE(nextRunDate(*h, three), u"2003-01-16"_qs);
        const QStringList rows = history(*h);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], QStringLiteral("%1|2003-01-15,09:30:00|T|").arg(one));
        // Only the beginning is compared, as the text goes on after "File not found: ".
        QVERIFY2(rows[1].startsWith(QStringLiteral("%1|2003-01-15,09:30:00|F|Package \"Figures\" "
                                                   "(%1), report \"1>Gone\": File not found: ")
                                        .arg(two)),
                 qPrintable(rows[1]));
        QCOMPARE(rows[2], QStringLiteral("%1|2003-01-15,09:30:00|T|").arg(three));
        QCOMPARE(h->mail.alerts.size(), 1);
        QVERIFY(h->calls.log.contains(u"batch-mail Monthly figures 2 1"_qs));
        QVERIFY(h->calls.log.contains(u"open C.rpt"_qs));
        QVERIFY(!h->current);
        QVERIFY(h->window.timerOn);
    }

    // NextRunDate changed while the package runs (by the editor, by hand) stays; the run is
    // recorded once.
    void nextRunDateChangedDuringTheRunStays()
    {
        const int id = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, id, u"1>A"_qs);
        // Runs while the pass is sending, which is after it has read the package and before it
        // writes the new date. The pass must not put 2003-01-16 over the date set here, yet still
        // has to write its success row.
        h->mail.whileSending = [&] {
            h->folder.exec(
                u"UPDATE ReportBatch SET NextRunDate = '2003-03-01' WHERE ReportID = ?"_qs, {id});
        };
        PackagePass(h->context).run();
        QCOMPARE(nextRunDate(*h, id), u"2003-03-01"_qs);
        QCOMPARE(history(*h), QStringList{QStringLiteral("%1|2003-01-15,09:30:00|T|").arg(id)});
    }

    // The new NextRunDate and the success row land together or not at all.
    void runIsMovedOnOnlyWithItsHistoryRow()
    {
        const int id = addPackage(*h, u"2003-01-15"_qs);
        addReport(*h, id, u"1>A"_qs);
        // Refuses success rows and lets failure rows through, so the attempt to record the run
        // fails while the failure itself can still be written.
        h->folder.exec(
            u"CREATE TRIGGER refuse BEFORE INSERT ON ReportBatchHstry WHEN NEW.Success = 'T' "
            "BEGIN SELECT RAISE(ABORT, 'history refused'); END"_qs);
        PackagePass(h->context).run();
        // The date was to move together with the row that was refused. It is back at 2003-01-15,
        // and the one row left is the failure row with the database's message.
        QCOMPARE(nextRunDate(*h, id), u"2003-01-15"_qs);
        QCOMPARE(
            history(*h),
            QStringList{
                QStringLiteral("%1|2003-01-15,09:30:00|F|Package \"Figures\" (%1): history refused")
                    .arg(id)});
    }

    // The alert of a run that went out but was not recorded says what went out, and that no
    // package runs until the database takes writes again.
    void unrecordedRunSaysWhatWentOut_data()
    {
        QTest::addColumn<QString>("mailBatch");
        // What the alert calls the run: "mailed" when the mail went out, "exported" when the
        // package just leaves its files in the folder.
        QTest::addColumn<QString>("sent");
        QTest::newRow("mailed") << u"T"_qs << u"mailed"_qs;
        QTest::newRow("not mailed") << u"F"_qs << u"exported"_qs;
    }
    void unrecordedRunSaysWhatWentOut()
    {
        QFETCH(QString, mailBatch);
        QFETCH(QString, sent);
        const int id = addPackage(*h, u"2003-01-15"_qs, mailBatch);
        addReport(*h, id, u"1>A"_qs);
        h->folder.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON ReportBatchHstry WHEN NEW.Success = 'T' "
                       "BEGIN SELECT RAISE(ABORT, 'history refused'); END"_qs);
        PackagePass(h->context).run();
        QCOMPARE(h->mail.alerts.size(), 1);
        // The reader has to learn that the mail or the files are already out, since the history
        // shows the run as failed.
        QVERIFY2(h->mail.alerts[0].startsWith(
                     QStringLiteral("An error occured in BatchReport. Package \"Figures\" (%1): %2, but not recorded: "
                                    "history refused. No schedule or package runs until the database")
                         .arg(id)
                         .arg(sent)),
                 qPrintable(h->mail.alerts[0]));
        QCOMPARE(history(*h).size(), 1);
    }

    void catchUpAtFourPasses()
    {
        // Three days behind the clock. The passes below bring it up one day at a time, with one
        // run for each missed day.
        const int id = addPackage(*h, u"2003-01-12"_qs);
        addReport(*h, id, u"1>A"_qs);
        // One minute before the run time. The date alone would make the package due, but the time
        // of day holds it back, so nothing moves.
        h->now = QDateTime(QDate(2003, 1, 15), QTime(8, 59));
        PackagePass(h->context).run();
        QCOMPARE(nextRunDate(*h, id), u"2003-01-12"_qs);
        h->now = QDateTime(QDate(2003, 1, 15), QTime(9, 1));
        // Four passes lead from the 12th to the 13th, 14th, 15th and 16th. The fifth finds a date
        // after today and does nothing, which is why the last value appears twice and the history
        // ends at four rows.
        for (const char *expected : {"2003-01-13", "2003-01-14", "2003-01-15", "2003-01-16", "2003-01-16"}) {
            PackagePass(h->context).run();
            QCOMPARE(nextRunDate(*h, id), QString::fromLatin1(expected));
        }
        QCOMPARE(history(*h).size(), 4);
    }

    void unreadableRunTimeFails()
    {
        // The package has no reports: the run time is read before they matter, so the error comes
        // from it alone.
        const int id = addPackage(*h, u"2003-01-15"_qs, u"T"_qs, u"a;"_qs, u"Daily"_qs, u"nine"_qs);
        PackagePass(h->context).run();
        QCOMPARE(
            history(*h),
            QStringList{
                QStringLiteral("%1|2003-01-15,09:30:00|F|Package \"Figures\" (%1): Type mismatch: "
                               "the value \"nine\" of RunTime is not a time of day (hh:mm).")
                    .arg(id)});
        // value(0) gives an empty string if there was no alert, so the check fails instead of
        // reading outside the list.
        QVERIFY(
            h->mail.alerts.value(0).endsWith(u"(hh:mm). [13]|ops@example.com|Pagewick Error|1"_qs));
    }

    // Idle packages are left out by the database; one whose date does not read still fails.
    void unreadableNextRunDateAmongIdlePackagesGetsItsFailureRow()
    {
        // A thousand packages that are not due at 09:30 on the 15th, for two reasons: even numbers
        // have today's date but run at 10:00, odd ones run at 08:00 but are dated the 16th. Their
        // folder does not exist, so a package taken up by mistake would leave a failure row of its
        // own.
        h->folder.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                       "INSERT INTO ReportBatch (Recipients, Frequency, RunTime, StartDate, EndDate, Subject, "
                       "Destination, NextRunDate, BatchName, MailBatch) SELECT 'a;', 'Daily', "
                       "CASE i % 2 WHEN 0 THEN '10:00' ELSE '08:00' END, '2003-01-01', '3000-12-31', 'Idle', "
                       "'/nowhere/', CASE i % 2 WHEN 0 THEN '2003-01-15' ELSE '2003-01-16' END, 'Idle', 'T' FROM n"_qs);
        // The date is not in the form yyyy-mm-dd. The query that leaves out idle packages still
        // has to return this one, or its mistake would go unreported.
        const int id = addPackage(*h, u"15.01.2003"_qs);
        PackagePass(h->context).run();
        QCOMPARE(history(*h),
                 QStringList{QStringLiteral("%1|2003-01-15,09:30:00|F|Package \"Figures\" (%1): Type mismatch: the "
                                            "value \"15.01.2003\" of NextRunDate is not a date (yyyy-mm-dd).")
                                 .arg(id)});
        QCOMPARE(h->mail.alerts.size(), 1);
        QVERIFY(h->calls.log.filter(u"open"_qs).isEmpty());
    }

    // Each step of the error path fails in turn: the packages cannot be read, the failure row has
    // no table, and the alert throws. The pass must still return normally and switch the timer
    // back on.
    void failureRowThatCannotBeWrittenEndsQuietly()
    {
        h->folder.exec(u"DROP TABLE ReportBatch"_qs);
        h->folder.exec(u"DROP TABLE ReportBatchHstry"_qs);
        h->mail.throwOnAlert = true;
        PackagePass(h->context).run();
        QVERIFY(h->window.timerOn);
    }

    void noPackageCurrentRecordsEmptyId()
    {
        // The history table stays, so the failure can be recorded. As no package had been taken up
        // yet, the row has an empty id and its text starts with "|".
        h->folder.exec(u"DROP TABLE ReportBatch"_qs);
        PackagePass(h->context).run();
        const QStringList rows = history(*h);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(u"|2003-01-15,09:30:00|F|"_qs), qPrintable(rows[0]));
    }

private:
    std::unique_ptr<Harness> h;
};

// Runs without a display; the harness takes the place of the report engine, the mail and the
// window.
QTEST_GUILESS_MAIN(PackagePassTest)
#include "tst_packagepass.moc"
