/*
 * Puts schedules and packages into a live database, lets the real scheduler process run them, and
 * checks the history tables, the exported files and the mail that arrived. A test calls
 * setUpFolder first, adds rows with addSchedule or addPackage, starts the process directly or
 * through runUntilRecorded, and reads the outcome through rows and mail. Expected order numbers
 * come from rptrun with the same stored values. The helpers share home, smtp, qbx and unwritable,
 * and cleanup takes them down in a fixed order: process, write locks, server, folder.
 */
#include "e2esupport.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/lookups.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using qb::mail::test::SmtpServer;

namespace {

// A file or folder that nobody may change, root included: chattr +i where the file system has
// it (tests may run as root, whom permissions do not stop), else the permission bits. False when
// neither makes it refuse a write.
bool makeUnwritable(const QString &path)
{
    // Whether chattr worked is not read from its result; trying to write decides, here and after
    // the permission bits are set.
    QString errors;
    qb::test::runProgram(u"chattr"_qs, {u"+i"_qs, path}, &errors);
    QFile probe(path);
    if (QFileInfo(path).isDir()) {
        // A folder is tested by making a file in it. If that succeeds, the file is removed and the
        // folder keeps only read and enter rights for its owner, then the same attempt is made
        // again. For root the second attempt still succeeds, so the result is false.
        QFile made(QDir(path).filePath(u".probe"_qs));
        if (!made.open(QIODevice::WriteOnly))
            return true;
        made.remove();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile again(QDir(path).filePath(u".probe"_qs));
        const bool refused = !again.open(QIODevice::WriteOnly);
        again.remove();
        return refused;
    }
    // Append opens for writing without emptying the file. Plain WriteOnly would truncate the
    // database whenever the lock had not taken hold.
    if (!probe.open(QIODevice::Append))
        return true;
    probe.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    return !probe.open(QIODevice::Append);
}

// Undoes both ways of locking. The immutable flag goes first, because permissions cannot be
// changed while it is set. A folder also gets the execute right, without which its entries cannot
// be reached.
void makeWritable(const QString &path)
{
    QString errors;
    qb::test::runProgram(u"chattr"_qs, {u"-i"_qs, path}, &errors);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                    (QFileInfo(path).isDir() ? QFileDevice::ExeOwner : QFileDevice::Permissions()));
}

} // namespace

// Runs on the real scheduler (qbx -sched) with real files and a real SMTP server on loopback:
// what a schedule's stored values, a package's format, destination and reports, a recipient
// list and a database that cannot be written make of a run. What arrived is read back with
// pdftotext and compared with rptrun.
class RunCasesEndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<qb::test::TestProgramFolder> home;
    // Made by setUpFolder with its mailbox inside home, and so released before home.
    std::unique_ptr<SmtpServer> smtp;
    // One process object serves all the tests, so each must leave it stopped for the next start.
    QProcess qbx;
    QString original; // the example orders report
    // Paths that cleanup has to unlock. A path is added before it is locked, so that a lock that
    // only half worked, or a skipped test, is undone as well.
    QStringList unwritable;

    // Gives one string for each row with its columns joined by a bar, such as "Success|None".
    static QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        return qb::test::queryRows(qb::Connection().database(), sql, values);
    }
    // The date as the database stores it: day(0) is today, day(-5) five days ago, day(1) tomorrow.
    static QString day(int fromToday) { return qb::FormatDate(QDate::currentDate().addDays(fromToday)); }

    // The poll is in seconds. Tests that want a single pass give 3600: a failed run stays due, and
    // a short poll would run it again while the test looks at the result. The server starts before
    // the settings are written, as they need its transport.
    void setUpFolder(int poll)
    {
        home = std::make_unique<qb::test::TestProgramFolder>();
        QVERIFY(home->isValid());
        QVERIFY(qb::test::addExampleReports(*home, {u"Out"_qs, u"got"_qs}));
        home->createLiveDatabase();
        original = qb::test::exampleOrdersReport(*home);
        smtp = std::make_unique<SmtpServer>();
        QVERIFY(smtp->startMailbox(home->file(u"mail"_qs)));
        qb::test::writeSchedulerSettings({.poll = QString::number(poll),
                                          .alertWho = u"ops@example.com"_qs,
                                          .transport = smtp->transport(),
                                          .sender = u"Quillbay <quillbay@example.com>"_qs});
    }

    // The orders report with its order date parameter as a date (type 10) instead of a date and
    // time; its cached copy.
    QString dateReport()
    {
        QFile in(original);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QByteArray xml = in.readAll();
        // Type and default change together, so that the default has the form of a plain date like
        // the new type. A failed read or write gives an empty path, which the caller checks.
        xml.replace(R"(name="FromDate" type="16")", R"(name="FromDate" type="10")");
        xml.replace("<default>2024-01-01 00:00:00</default>", "<default>2024-01-01</default>");
        const QString path = home->file(u"reports/byday.rpt"_qs);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(xml) != xml.size())
            return {};
        // Closing writes the last buffered bytes before CacheReport reads the file.
        out.close();
        return qb::CacheReport(path);
    }

    // Defaults for a schedule that runs and mails, so a test names only the fields it changes.
    // Designated initializers must keep the order in which the fields are declared here.
    struct ScheduleRow
    {
        QString title = QStringLiteral("Orders");
        QString format = QStringLiteral("PDF");
        QString sendTo = QStringLiteral("sales@example.com;");
        QString reportPath = {}; // the cached orders report when empty
        // In the order of the report's parameters: lowest amount, paid only, region, first date.
        QStringList values = {u"100"_qs, u"True"_qs, u"All"_qs, u"2024-01-01 00:00:00"_qs};
    };
    // Today's NextRun and a RunAt of 00:00 make the schedule due at once. OriginalPath names the
    // orders report even when reportPath is another file.
    int addSchedule(const ScheduleRow &s)
    {
        qb::Connection db;
        db.execute(u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
                   "NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, "
                   "Password, LoginReq) VALUES (?, ?, 'The orders.', ?, '3000-12-31', '00:00', 'Daily', ?, ?, ?, "
                   "'NONE', '', ?, 'Desktop', ?, '', '', 'F')"_qs,
                   {s.sendTo, s.title, day(-5), day(0),
                    s.reportPath.isEmpty() ? qb::CacheReport(original) : s.reportPath, s.title, s.format, original});
        // The highest id is the row just added, because the scheduler is not yet running and
        // nothing else adds schedules.
        const int id = db.scalar(u"SELECT MAX(ReportID) FROM ReportScheduler"_qs).toInt();
        // All values are stored under the one name 'p', so only their order tells which parameter
        // each is for. An empty list stores none.
        for (const QString &value : s.values)
            db.execute(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs, {id, value});
        return id;
    }

    // A mailed package due today, its reports the orders report under the titles given, each
    // with the values given for it; its ReportID.
    int addPackage(const QString &name, const QString &format, const QString &destination, const QString &recipients,
                   const QList<std::pair<QString, QStringList>> &reports)
    {
        // Fills three tables: the package, a detail row for each report, and the values of each
        // report. Every report gets the same format, and the destination belongs to the package as
        // a whole.
        qb::Connection db;
        db.execute(u"INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, "
                   "Message, Destination, NextRunDate, BatchName, MailBatch) VALUES ('NONE', ?, 'Weekly', '00:00', ?, "
                   "'3000-12-31', ?, 'The package.', ?, ?, ?, 'T')"_qs,
                   {recipients, day(-5), name, destination, day(0), name});
        const int id = db.scalar(u"SELECT MAX(ReportID) FROM ReportBatch"_qs).toInt();
        for (const auto &[title, values] : reports) {
            db.execute(
                u"INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) VALUES (?, ?, ?, ?)"_qs,
                {id, title, original, format});
            // Values are tied to the detail row as well as to the package; this keeps them apart
            // when one report is in the package twice.
            const int detail = db.scalar(u"SELECT MAX(DetailID) FROM ReportBatchDtls"_qs).toInt();
            for (const QString &value : values)
                db.execute(u"INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, ?)"_qs,
                           {id, detail, value});
        }
        return id;
    }

    // Reads the mailbox anew at each call, so a wait that repeats it notices mail that has come in
    // meanwhile.
    QJsonArray mail() const { return qb::test::readMaildir(home->file(u"mail"_qs), home->file(u"got"_qs)); }
    // The subject must match exactly. The list is empty until the mail arrives, which is why
    // callers wait first or use value(0), which gives an empty object instead of failing.
    QList<QJsonObject> mailWithSubject(const QString &subject) const
    {
        QList<QJsonObject> found;
        for (const auto &m : mail())
            if (m.toObject().value(u"subject"_qs).toString() == subject)
                found << m.toObject();
        return found;
    }
    // When the query returns no row, value(0) is an empty string and the count 0, so a wait simply
    // goes on.
    static int historyCount() { return rows(u"SELECT COUNT(*) FROM ReportHistory"_qs).value(0).toInt(); }
    static int packageHistoryCount() { return rows(u"SELECT COUNT(*) FROM ReportBatchHstry"_qs).value(0).toInt(); }

    // The order numbers rptrun gives for a report with these values.
    static QStringList rptrunOrders(const QString &report, const QStringList &values)
    {
        // Values are passed by position, without names, and a shorter list leaves the remaining
        // parameters to the report's defaults.
        QStringList args{report};
        for (const QString &v : values)
            args << u"-p"_qs << v;
        const QString out =
            qb::test::runProgram(qb::test::TestProgramFolder::buildProgramFolder() + u"/rptrun"_qs, args);
        return qb::test::orderNumbers(out, QRegularExpression(u"^(\\d+)\\t"_qs));
    }

    // Starts the scheduler and waits until the start's passes left this many history rows.
    void runUntilRecorded(int scheduleRows, int packageRows)
    {
        // Give 0 for a table in which no row is expected. Failed runs are counted too, so the
        // status has to be checked afterwards, and mail may still be on its way when this returns.
        QVERIFY(qb::test::startScheduler(qbx, *home));
        QVERIFY2(
            qb::test::waitFor([&] { return historyCount() >= scheduleRows && packageHistoryCount() >= packageRows; },
                              90),
            qPrintable(rows(u"SELECT ReportID, Status, ErrMsg FROM ReportHistory"_qs).join(u" / "_qs) + u" // "_qs +
                       rows(u"SELECT ReportID, Success, ErrMsg FROM ReportBatchHstry"_qs).join(u" / "_qs)));
    }

private slots:
    void cleanup()
    {
        // The process goes first, since it uses the folder and the server. Locks are lifted before
        // home is released, because an immutable file cannot be deleted. This also runs after a
        // failed or skipped test.
        if (qbx.state() != QProcess::NotRunning)
            qb::test::stopScheduler(qbx);
        for (const QString &path : unwritable)
            makeWritable(path);
        unwritable.clear();
        smtp.reset();
        home.reset();
    }

    // A date parameter's stored value decides the rows mailed, as rptrun gives them for that
    // value; a text that is no date in the stored form fails the run with the value and the
    // parameter named, and nothing is mailed.
    void dateParameterDecidesTheRowsMailed_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("runs");
        QTest::newRow("a date") << u"2024-05-01"_qs << true;
        QTest::newRow("another date") << u"2024-02-20"_qs << true;
        // One text is a word, the other a date in a different form; both have to be refused, not
        // interpreted.
        QTest::newRow("yesterday") << u"yesterday"_qs << false;
        QTest::newRow("month first") << u"03/05/2024"_qs << false;
    }
    void dateParameterDecidesTheRowsMailed()
    {
        QFETCH(QString, stored);
        QFETCH(bool, runs);
        setUpFolder(3600);
        const QString report = dateReport();
        QVERIFY(!report.isEmpty());
        const QStringList values{u"0"_qs, u"False"_qs, u"All"_qs, stored};
        const int id = addSchedule({.title = u"By day"_qs, .reportPath = report, .values = values});
        runUntilRecorded(1, 0);
        // A good run is awaited by its own mail, a failed one by the alert, as the history row can
        // be there before either.
        QTRY_VERIFY_WITH_TIMEOUT(!mailWithSubject(runs ? u"By day"_qs : u"Pagewick Error"_qs).isEmpty(), 30000);
        const QStringList row = rows(u"SELECT Status, ErrMsg FROM ReportHistory WHERE ReportID = ?"_qs, {id});
        if (!runs) {
            const QString why = QStringLiteral("Schedule \"By day\" (%1): Type mismatch: the value \"%2\" given for "
                                               "parameter 4 (FromDate) is not a date.")
                                    .arg(id)
                                    .arg(stored);
            QCOMPARE(row, QStringList{u"Failure|"_qs + why});
            // A failed run does not move the schedule on: it stays due today.
            QCOMPARE(rows(u"SELECT NextRun FROM ReportScheduler"_qs), QStringList{day(0)});
            // Checked only after the alert has arrived, when the run is over and its mail would
            // have been sent.
            QVERIFY(mailWithSubject(u"By day"_qs).isEmpty());
            const QString alert = mailWithSubject(u"Pagewick Error"_qs).value(0).value(u"body"_qs).toString().trimmed();
            QCOMPARE(alert, u"An error occured in Schedchk. "_qs + why + u" [13]"_qs);
            return;
        }
        QCOMPARE(row, QStringList{u"Success|None"_qs});
        const QJsonArray files = mailWithSubject(u"By day"_qs).value(0).value(u"files"_qs).toArray();
        QCOMPARE(files.size(), 1);
        const QStringList mailed = qb::test::pdfOrderNumbers(files.at(0).toString());
        const QStringList expected = rptrunOrders(report, values);
        // Two empty lists would compare equal, so rptrun must have found rows.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(mailed, expected);
        // The report's own default gives other rows: the stored date made the difference.
        QVERIFY(rptrunOrders(report, values.mid(0, 3)) != expected);
    }

    // What a package's format, destination and reports make of its run.
    void packageRuns_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("destination"); // "@" stands for the program folder
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("files"); // the exports in the destination, when it runs
        QTest::addColumn<QString>("failure");   // a part of the failure row, when it fails
        // The part after ">" names the export: "1>orders" becomes orders.pdf, and a second
        // "2>orders" becomes orders (2).pdf.
        const QStringList one{u"1>orders"_qs};
        const QString none = QString();
        // Format names are matched by case: "pdf" is refused while "PDF" runs in the rows below.
        QTest::newRow("format in lower case") << u"pdf"_qs << u"@/Out/"_qs << one << QStringList()
                                              << u"The format \"pdf\" is not one the program exports"_qs;
        QTest::newRow("no format") << QString() << u"@/Out/"_qs << one << QStringList()
                                   << u"The format \"\" is not one the program exports"_qs;
        QTest::newRow("destination without /")
            << u"Acrobat Format (PDF)"_qs << u"@/Out"_qs << one << QStringList{u"orders.pdf"_qs} << none;
        QTest::newRow("destination is a file") << u"PDF"_qs << u"@/reports/sales.db"_qs << one << QStringList()
                                               << u"is not a folder; nothing was exported"_qs;
        QTest::newRow("destination cannot be written")
            << u"PDF"_qs << u"@/Locked/"_qs << one << QStringList() << u"cannot be written"_qs;
        QTest::newRow("one report twice") << u"PDF"_qs << u"@/Out/"_qs << QStringList{u"1>orders"_qs, u"2>orders"_qs}
                                          << QStringList{u"orders.pdf"_qs, u"orders (2).pdf"_qs} << none;
    }
    void packageRuns()
    {
        QFETCH(QString, format);
        QFETCH(QString, destination);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, files);
        QFETCH(QString, failure);
        setUpFolder(3600);
        // Replaced only now, because the folder has no path before setUpFolder has run.
        destination.replace(u'@', home->path());
        if (destination.endsWith(u"/Locked/"_qs)) {
            QVERIFY(QDir().mkpath(destination));
            unwritable << destination;
            if (!makeUnwritable(destination))
                QSKIP("no way to make a folder unwritable here");
        }
        // Each report its own values, so that each file shows whose it is.
        const QList<QStringList> values{{u"500"_qs, u"False"_qs, u"All"_qs, u"2024-01-01 00:00:00"_qs},
                                        {u"0"_qs, u"False"_qs, u"North"_qs, u"2024-01-01 00:00:00"_qs}};
        QList<std::pair<QString, QStringList>> reports;
        // Title i takes values[i], so a data row may have at most two titles.
        for (int i = 0; i < titles.size(); ++i)
            reports.append({titles[i], values[i]});
        const int id = addPackage(u"Month end"_qs, format, destination, u"audit@example.com;"_qs, reports);
        runUntilRecorded(0, 1);

        const QStringList row = rows(u"SELECT Success, ErrMsg FROM ReportBatchHstry WHERE ReportID = ?"_qs, {id});
        QCOMPARE(row.size(), 1);
        if (!failure.isEmpty()) {
            QVERIFY2(row[0].startsWith(QStringLiteral("F|Package \"Month end\" (%1)").arg(id)) &&
                         row[0].contains(failure),
                     qPrintable(row[0]));
            QTRY_VERIFY_WITH_TIMEOUT(!mailWithSubject(u"Pagewick Error"_qs).isEmpty(), 30000);
            QVERIFY(mailWithSubject(u"Pagewick Error"_qs)[0].value(u"body"_qs).toString().contains(failure));
            QVERIFY(mailWithSubject(u"Month end"_qs).isEmpty());
            // The failed package stays due today, and no partial export is left in Out.
            QCOMPARE(rows(u"SELECT NextRunDate FROM ReportBatch"_qs), QStringList{day(0)});
            QCOMPARE(QDir(home->file(u"Out"_qs)).entryList(QDir::Files), QStringList());
            return;
        }
        QCOMPARE(row, QStringList{u"T|"_qs});
        QStringList written = QDir(home->file(u"Out"_qs)).entryList(QDir::Files);
        // Both lists are sorted because a folder listing has its own order: "orders (2).pdf" comes
        // before "orders.pdf", as a space sorts before a dot. files itself keeps the report order
        // for the loop below.
        written.sort();
        QStringList sorted = files;
        sorted.sort();
        QCOMPARE(written, sorted);
        // A destination "…/Out" simply joined to the file name would put the export beside the
        // folder under this name.
        QVERIFY(!QFileInfo::exists(home->file(u"Outorders.pdf"_qs)));
        QTRY_VERIFY_WITH_TIMEOUT(!mailWithSubject(u"Month end"_qs).isEmpty(), 30000);
        const QJsonArray attached = mailWithSubject(u"Month end"_qs)[0].value(u"files"_qs).toArray();
        QCOMPARE(attached.size(), files.size());
        // files, attached and values run in step: entry i of each belongs to report i.
        for (int i = 0; i < files.size(); ++i) {
            // Each attachment once, under its own name, holding the rows of its own report.
            QVERIFY2(attached.at(i).toString().endsWith(u'-' + files[i]), qPrintable(attached.at(i).toString()));
            const QStringList expected = rptrunOrders(original, values[i]);
            // The mailed copy and the one written to the destination are each read back, and both
            // must hold the same rows.
            QCOMPARE(qb::test::pdfOrderNumbers(attached.at(i).toString()), expected);
            QCOMPARE(qb::test::pdfOrderNumbers(home->file(u"Out/"_qs + files[i])), expected);
        }
    }

    // Every entry of a recipient list gets the mail, whether or not the list ends in ";"; an
    // empty entry between two ";" fails the run and mails nothing.
    void recipientListsReachEveryEntry_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("received"); // the delivery's recipients, empty when it fails
        QTest::newRow("HTML schedule, no final ;")
            << false << u"a@example.org;b@example.org"_qs << u"a@example.org, b@example.org"_qs;
        QTest::newRow("package, no final ;")
            << true << u"a@example.org;b@example.org"_qs << u"a@example.org, b@example.org"_qs;
        QTest::newRow("HTML schedule, three, no final ;") << false << u"a@example.org;b@example.org;c@example.org"_qs
                                                          << u"a@example.org, b@example.org, c@example.org"_qs;
        QTest::newRow("HTML schedule, empty entry") << false << u"a@example.org;;b@example.org;"_qs << QString();
        QTest::newRow("package, empty entry") << true << u"a@example.org;;b@example.org"_qs << QString();
    }
    void recipientListsReachEveryEntry()
    {
        QFETCH(bool, package);
        QFETCH(QString, recipients);
        QFETCH(QString, received);
        setUpFolder(3600);
        // The package stores no values and so runs on the report's defaults. The two kinds of run
        // name the format differently, HTML here and DHTML for the schedule.
        if (package)
            addPackage(u"Lists"_qs, u"HTML"_qs, home->file(u"Out/"_qs), recipients, {{u"1>orders"_qs, {}}});
        else
            addSchedule({.title = u"Lists"_qs, .format = u"DHTML"_qs, .sendTo = recipients});
        runUntilRecorded(package ? 0 : 1, package ? 1 : 0);
        // Packages record T or F, schedules Success or Failure.
        const QString status = package ? rows(u"SELECT Success FROM ReportBatchHstry"_qs).value(0)
                                       : rows(u"SELECT Status FROM ReportHistory"_qs).value(0);
        if (received.isEmpty()) {
            QCOMPARE(status, package ? u"F"_qs : u"Failure"_qs);
            QTRY_VERIFY_WITH_TIMEOUT(!mailWithSubject(u"Pagewick Error"_qs).isEmpty(), 30000);
            QVERIFY(mailWithSubject(u"Lists"_qs).isEmpty());
            return;
        }
        QCOMPARE(status, package ? u"T"_qs : u"Success"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!mailWithSubject(u"Lists"_qs).isEmpty(), 30000);
        const QList<QJsonObject> got = mailWithSubject(u"Lists"_qs);
        // One message goes to the whole list, not one to each recipient.
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].value(u"rcpt"_qs).toString(), received);
    }

    // A report path that names a folder or a device is said not to be a report file.
    void reportPathThatIsNoFile_data()
    {
        QTest::addColumn<QString>("path"); // "@" stands for the program folder
        QTest::addColumn<QString>("what");
        QTest::newRow("a folder") << u"@/reports"_qs << u"a folder"_qs;
        // Reading /dev/zero never comes to an end, so the run must recognise the device before it
        // tries to load a report from it.
        QTest::newRow("a device") << u"/dev/zero"_qs << u"a device or another special file"_qs;
    }
    void reportPathThatIsNoFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, what);
        setUpFolder(3600);
        path.replace(u'@', home->path());
        const int id = addSchedule({.reportPath = path});
        runUntilRecorded(1, 0);
        // With id 1 and the folder case, the row reads: Failure|Schedule "Orders" (1): the path in
        // quotes, then "is not a report file: it is a folder."
        QCOMPARE(rows(u"SELECT Status, ErrMsg FROM ReportHistory"_qs),
                 QStringList{QStringLiteral("Failure|Schedule \"Orders\" (%1): \"%2\" is not a report file: it is %3.")
                                 .arg(id)
                                 .arg(path, what)});
    }

    // The live database cannot be written while two schedules and a package are due: one mail
    // goes out, and its alert says that it was not recorded; nothing more is mailed or alerted
    // however many polls pass, and standard error says it once. Once the file takes writes again
    // the runs resume by themselves, each recorded once.
    void unwritableDatabaseCostsOneMail()
    {
        // With a poll of one second, several passes go by within the waits below.
        setUpFolder(1);
        // First is added first and gets the lower id; the checks below expect it to be the one
        // schedule mailed before the runs stop.
        const int first = addSchedule({.title = u"First"_qs});
        const int second = addSchedule({.title = u"Second"_qs});
        addPackage(u"Package"_qs, u"PDF"_qs, home->file(u"Out/"_qs), u"audit@example.com;"_qs, {{u"1>orders"_qs, {}}});
        const QString database = home->file(u"PagewickLive.dat"_qs);
        // Locked only now, because adding the rows above needs a database that takes writes.
        unwritable << database;
        if (!makeUnwritable(database))
            QSKIP("no way to make the database file unwritable here");

        // Started directly, since runUntilRecorded waits for history rows that cannot be written
        // here. The error output is kept so that the test can count its messages.
        QVERIFY(qb::test::startScheduler(qbx, *home, qb::test::SchedulerErrors::Kept));
        QString errors;
        QVERIFY2(qb::test::waitFor(
                     [&] {
                         // Each read returns only what is new, so the pieces are collected. The
                         // two mails awaited are First's report and its alert.
                         errors += QString::fromLocal8Bit(qbx.readAllStandardError());
                         return mail().size() >= 2;
                     },
                     60),
                 qPrintable(errors));
        QTest::qWait(6000); // six polls
        errors += QString::fromLocal8Bit(qbx.readAllStandardError());
        // Still two after the extra polls: no further report and no repeated alert.
        QCOMPARE(mail().size(), 2);
        QCOMPARE(mailWithSubject(u"First"_qs).size(), 1);
        const QString alert = mailWithSubject(u"Pagewick Error"_qs).value(0).value(u"body"_qs).toString().trimmed();
        QVERIFY2(
            alert.startsWith(QStringLiteral("An error occured in Schedchk. Schedule \"First\" (%1): mailed, but not "
                                            "recorded: ")
                                 .arg(first)),
            qPrintable(alert));
        QVERIFY2(alert.contains(QStringLiteral("No schedule or package runs until the database \"%1\" can be written "
                                               "again")
                                    .arg(database)),
                 qPrintable(alert));
        QVERIFY2(errors.count(QStringLiteral("The database \"%1\" cannot be written").arg(database)) == 1,
                 qPrintable(errors));
        // The run that was mailed has left no row, and the process must still be alive to resume
        // by itself.
        QCOMPARE(historyCount(), 0);
        QCOMPARE(qbx.state(), QProcess::Running);

        // Unlocked while the scheduler keeps running; the list is emptied so that cleanup does not
        // do it again.
        makeWritable(database);
        unwritable.clear();
        const QString resumed = QStringLiteral("The database \"%1\" takes writes again").arg(database);
        QVERIFY2(qb::test::waitFor(
                     [&] {
                         errors += QString::fromLocal8Bit(qbx.readAllStandardError());
                         // Both schedules, the package and the message must all be there before
                         // the counts below mean anything.
                         return historyCount() >= 2 && packageHistoryCount() >= 1 && errors.contains(resumed);
                     },
                     60),
                 qPrintable(errors));
        // Three more polls, in which a run made twice or a repeated message would show up.
        QTest::qWait(3000);
        errors += QString::fromLocal8Bit(qbx.readAllStandardError());
        QCOMPARE(errors.count(resumed), 1);
        QCOMPARE(rows(u"SELECT ReportID, Status FROM ReportHistory ORDER BY ReportID"_qs),
                 (QStringList{QStringLiteral("%1|Success").arg(first), QStringLiteral("%1|Success").arg(second)}));
        QCOMPARE(rows(u"SELECT Success FROM ReportBatchHstry"_qs), QStringList{u"T"_qs});
        // DISTINCT gives a single row only when both schedules have moved on to the same day,
        // tomorrow for a daily one.
        QCOMPARE(rows(u"SELECT DISTINCT NextRun FROM ReportScheduler"_qs), QStringList{day(1)});
        // The one unrecorded mail of First, then each run once.
        QCOMPARE(mailWithSubject(u"First"_qs).size(), 2);
        QCOMPARE(mailWithSubject(u"Second"_qs).size(), 1);
        QCOMPARE(mailWithSubject(u"Package"_qs).size(), 1);
        // Only the alert from the locked time; resuming sends no other.
        QCOMPARE(mailWithSubject(u"Pagewick Error"_qs).size(), 1);
    }
};

// No widgets are used here, so an application without a GUI is enough for the process and the
// waits.
QTEST_GUILESS_MAIN(RunCasesEndToEndTest)
#include "tst_runcases_e2e.moc"
