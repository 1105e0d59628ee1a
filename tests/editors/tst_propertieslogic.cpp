/*
 * Tests what the properties dialog does with a schedule behind its window. Rows go in through
 * insertSchedule() and come out through Load(); edited() supplies a schedule that Check() accepts,
 * which the tests then spoil or hand to Save(). Both Check() and Save() are given the open orders
 * report, the source of the parameter count, the parameter names and the tables a formula may use.
 * Each test function and data row has its own program folder, database and copies of the example
 * files, all made in init(), so tests may move paths or add triggers freely.
 */
#include "editors/frequencyoptions.h"
#include "editors/propertiestestrun.h"
#include "editors/scheduleproperties.h"
#include "editortestsupport.h"
#include "engine/connection.h"
#include "engine/engineerror.h"
#include "packagetestsupport.h"
#include "platform/dataprotection.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QtTest>

using namespace qb;

using Change = std::function<void(Schedule &)>;
// QtTest keeps column values in QVariant, so the function type must be known to the meta-type
// system before addColumn() and QFETCH use it.
Q_DECLARE_METATYPE(Change)

// The properties dialog's logic without its window: frequency options, loading, the checks before
// saving, the save in one transaction, Refresh and the test run, over a real live database and the
// example orders report.
class PropertiesLogicTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestProgramFolder> home;
    // The full path of the orders report inside the current program folder. init() sets it; rows
    // store it as OriginalPath and the tests open it.
    QString original;

    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        return test::queryRows(Connection().database(), sql, values);
    }

    // Adds a schedule with four values and returns its id. ReportPath names a cache file that is
    // not created here, which the Refresh test relies on. The frequency Weekends has no option in
    // the dialog, so it also shows whether unknown texts survive loading.
    int insertSchedule(const QString &loginReq = u"F"_qs, const QString &password = QString())
    {
        Connection db;
        db.execute(
            u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, "
            "ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, Password, "
            "LoginReq) "
            "VALUES ('a@example.com;', 'Orders', 'The orders.', '2024-03-01', '3000-12-31', '09:15', 'Weekends', "
            "'2024-03-09', ?, 'Orders', 'NONE', '{Customers.Region} = \"North\"', 'MS Excel', 'Sales', ?, 'scott', ?, ?)"_qs,
            {home->file(u"Cache/orders.rpt"_qs), original, password, loginReq});
        // Nothing else writes to this test's database, so the largest id is the row just added.
        const int id = db.scalar(u"SELECT MAX(ReportID) FROM ReportScheduler"_qs).toInt();
        // The values match the four parameters of the orders report by order. Their common name
        // 'p' is a placeholder: loading is compared by value, and saving replaces the names.
        for (const char *value : {"500", "True", "North", "2024-01-01"})
            db.execute(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs,
                       {id, QString::fromLatin1(value)});
        return id;
    }

    // A schedule that passes Check() against the orders report when given four values. Id 0 serves
    // the tests that do not write; Save() needs the id of a real row.
    static Schedule edited(const QStringList &values, int id = 0)
    {
        Schedule p;
        p.id = id;
        p.title = u"New title"_qs;
        p.runAt = QTime(7, 45);
        p.frequency = u"Monthly"_qs;
        p.format = u"Acrobat Format (PDF)"_qs;
        p.folder = u"Finance"_qs;
        p.sendTo = u"b@example.com;"_qs;
        p.logOn = false;
        // The names stay empty on purpose: Save() takes them from the report, by position.
        for (const QString &value : values)
            p.parameters.append({QString(), value});
        return p;
    }
    static QStringList valuesOf(const Schedule &p)
    {
        QStringList values;
        for (const StoredParameter &parameter : p.parameters)
            values << parameter.value.toString();
        return values;
    }

private slots:
    // If a check fails in here, QtTest skips the test function and still calls cleanup().
    void init()
    {
        home = std::make_unique<test::TestProgramFolder>();
        home->createLiveDatabase();
        QDir(home->path()).mkpath(u"Cache"_qs);
        QDir(home->path()).mkpath(u"reports"_qs);
        original = home->file(u"reports/orders.rpt"_qs);
        QVERIFY(QFile::copy(pkgtest::example(u"orders.rpt"_qs), original));
        QVERIFY(QFile::copy(pkgtest::example(u"sales.db"_qs), home->file(u"reports/sales.db"_qs)));
        // edited() names this folder, and Check() refuses a folder that is not known. Sales, used
        // by insertSchedule(), is not added here, as loading returns the stored name unchanged.
        Connection().execute(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
    }
    void cleanup() { home.reset(); }

    void frequencyOptions_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("savedUnchanged");
        QTest::newRow("Daily") << u"Daily"_qs << int(FrequencyOption::Daily) << u"Daily"_qs;
        QTest::newRow("Weekly") << u"Weekly"_qs << int(FrequencyOption::Weekly) << u"Weekly"_qs;
        // The stored text is Weekdays, whatever the label in the wizard says.
        QTest::newRow("wizard's Every Week Day") << u"Weekdays"_qs << int(FrequencyOption::WeekDays) << u"Weekdays"_qs;
        QTest::newRow("Monthly") << u"Monthly"_qs << int(FrequencyOption::Monthly) << u"Monthly"_qs;
        // No option shows these; saving keeps them instead of storing an empty frequency.
        QTest::newRow("Weekends kept") << u"Weekends"_qs << int(FrequencyOption::None) << u"Weekends"_qs;
        QTest::newRow("letter case counts") << u"daily"_qs << int(FrequencyOption::None) << u"daily"_qs;
        QTest::newRow("empty stays empty") << QString() << int(FrequencyOption::None) << QString();
    }
    void frequencyOptions()
    {
        QFETCH(QString, stored);
        QFETCH(int, option);
        QFETCH(QString, savedUnchanged);
        // The enum is cast to int to match the column type, since QCOMPARE needs both sides to be
        // of one type.
        QCOMPARE(int(FrequencyOptionFor(stored)), option);
        // A round trip with nothing chosen: for Weekends the option is None, and the stored text
        // is then written back.
        QCOMPARE(FrequencyToStore(FrequencyOptionFor(stored), stored), savedUnchanged);
        // A real choice wins over whatever was stored, including texts that no option shows.
        QCOMPARE(FrequencyToStore(FrequencyOption::WeekDays, stored), u"Weekdays"_qs);
    }

    void loadsTheScheduleAndItsValues()
    {
        // The password goes in protected and must come out readable, as the comparison with tiger
        // below shows.
        const int id = insertSchedule(u"T"_qs, DataProtection::protect(u"tiger"_qs));
        const Schedule p = ScheduleProperties::Load(id);
        QCOMPARE(p.title, u"Orders"_qs);
        QCOMPARE(p.originalPath, original);
        QCOMPARE(p.folder, u"Sales"_qs);
        QCOMPARE(p.runAt.text(), u"09:15"_qs);
        QCOMPARE(p.frequency, u"Weekends"_qs);
        QCOMPARE(p.selectionForm, u"{Customers.Region} = \"North\""_qs);
        QCOMPARE(p.userName, u"scott"_qs);
        QCOMPARE(p.password, u"tiger"_qs);
        QCOMPARE(valuesOf(p), (QStringList{u"500"_qs, u"True"_qs, u"North"_qs, u"2024-01-01"_qs}));

        // A password stored in the clear is read as it is; without a log-on neither is shown.
        QCOMPARE(ScheduleProperties::Load(insertSchedule(u"T"_qs, u"plain"_qs)).password, u"plain"_qs);
        // The row does hold scott and plain; LoginReq 'F' alone makes Load() leave both out.
        const Schedule none = ScheduleProperties::Load(insertSchedule(u"F"_qs, u"plain"_qs));
        QVERIFY(none.userName.isEmpty() && none.password.isEmpty());
        // An id with no row raises an error instead of yielding an empty schedule.
        QVERIFY_THROWS_EXCEPTION(EngineError, ScheduleProperties::Load(9999));
    }

    // What OK refuses before anything is written, in the order of the tabs; the report null when
    // its file could not be opened.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("withReport");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("position");
        // These helpers each return a function that changes one field of a valid schedule, so a
        // refusal can be traced to that field. The captures are by value because the functions run
        // long after this method has returned.
        const auto runAt = [](const char *time) {
            return Change([=](Schedule &p) { p.runAt = StoredTime::fromText(QLatin1String(time)); });
        };
        const auto values = [](int count) {
            return Change([=](Schedule &p) { p.parameters = edited(QStringList(count, u"1"_qs)).parameters; });
        };
        const auto folder = [](const char *name) {
            return Change([=](Schedule &p) { p.folder = QLatin1String(name); });
        };
        const auto format = [](const char *name) {
            return Change([=](Schedule &p) { p.format = QLatin1String(name); });
        };
        const auto sendTo = [](const char *to) {
            return Change([=](Schedule &p) { p.sendTo = QLatin1String(to); });
        };
        const auto formula = [](const QString &text) {
            return Change([=](Schedule &p) { p.selectionForm = text; });
        };
        const QString none;
        // Positions count from 1: {Customers.Region} takes 1 to 18, the equals sign is at 20 and
        // the opening quote at 22. That quote is reported, not the end of the text where the
        // closing one is missed.
        const QString open = u"An error was detected. Error in the record selection formula at position 22: the text "
                             "that starts here has no closing \". [2004]"_qs;
        QTest::newRow("as typed") << runAt("07:45") << true << none << 0;
        // 00:00 is the way to write midnight; 24:00 is refused.
        QTest::newRow("midnight") << runAt("00:00") << true << none << 0;
        QTest::newRow("hour 24") << runAt("24:00") << true << ScheduleProperties::UnreadableRunTime << 0;
        QTest::newRow("half typed") << runAt("7:4") << true << ScheduleProperties::UnreadableRunTime << 0;
        QTest::newRow("empty time") << runAt(":") << true << ScheduleProperties::UnreadableRunTime << 0;
        QTest::newRow("after Clear Parameters") << values(0) << true << ScheduleProperties::ParametersNotSet << 0;
        // The report has four parameters, so three values are refused just as none are.
        QTest::newRow("one value short") << values(3) << true << ScheduleProperties::ParametersNotSet << 0;
        // Without the report there is nothing to count against, so an empty list must not block
        // the save.
        QTest::newRow("no report: stored values are kept") << values(0) << false << none << 0;
        // Accepted although init() adds no folder of this name.
        QTest::newRow("the desktop root") << folder("Desktop") << true << none << 0;
        // Folder names match in any letter case, while format names further down must match
        // exactly: ms excel is refused.
        QTest::newRow("a folder in other letters") << folder("FINANCE") << true << none << 0;
        QTest::newRow("no such folder") << folder("Finances") << true << ScheduleProperties::UnknownFolder << 0;
        QTest::newRow("no folder") << folder("") << true << ScheduleProperties::UnknownFolder << 0;
        QTest::newRow("DHTML") << format("DHTML") << true << none << 0;
        QTest::newRow("no format") << format("") << true << ScheduleProperties::UnknownFormat << 0;
        QTest::newRow("a format in other letters") << format("ms excel") << true << ScheduleProperties::UnknownFormat << 0;
        // PDF is accepted beside the long name that edited() uses, but a made-up Adobe PDF is not.
        QTest::newRow("a short name the runner knows") << format("PDF") << true << none << 0;
        QTest::newRow("a format typed") << format("Adobe PDF") << true << ScheduleProperties::UnknownFormat << 0;
        QTest::newRow("no recipient") << sendTo("") << true << ScheduleProperties::NoRecipient << 0;
        // The text is not empty, yet no address remains once the separators and blanks are taken
        // away.
        QTest::newRow("only separators") << sendTo(" ; ;") << true << ScheduleProperties::NoRecipient << 0;
        QTest::newRow("no formula") << formula(QString()) << true << none << 0;
        QTest::newRow("a formula the report reads")
            << formula(u"{Customers.Region} = \"North\""_qs) << true << none << 0;
        // The syntax is right here; the fault is found by looking the table up in the report. The
        // first condition and the word and take up 1 to 32, so the brace of {Invoices.Paid} stands
        // at 34.
        QTest::newRow("a table the report has not")
            << formula(u"{Customers.Region} = \"North\" and {Invoices.Paid}"_qs) << true
            << u"An error was detected. Error in the record selection formula at position 34: the report has no table "
               "\"Invoices\" (its tables: Orders, Customers). [2004]"_qs
            << 34;
        QTest::newRow("a text left open") << formula(u"{Customers.Region} = \"North"_qs) << true << open << 22;
        // The same text and position as with the report, because an open quote is found by reading
        // the formula alone.
        QTest::newRow("no report: the syntax is checked")
            << formula(u"{Customers.Region} = \"North"_qs) << false << open << 22;
    }
    void checksBeforeSaving()
    {
        QFETCH(Change, change);
        QFETCH(bool, withReport);
        QFETCH(QString, refusal);
        QFETCH(int, position);
        const auto report = test::openReport(original);
        Schedule p = edited(QStringList(4, u"1"_qs));
        change(p);
        // Check() gets a plain pointer and the report stays owned here; null stands for a file
        // that could not be opened.
        const std::optional<SaveRefusal> refused = ScheduleProperties::Check(p, withReport ? report.get() : nullptr);
        // No refusal is compared as an empty text at position 0, which is also how refusals
        // without a place in the formula are listed.
        QCOMPARE(refused ? refused->text : QString(), refusal);
        QCOMPARE(refused ? refused->position : 0, position);
    }

    // An empty value list is right when the report asks for nothing: the count must equal the
    // report's, here zero.
    void reportWithoutParametersNeedsNoValues()
    {
        const QString regions = home->file(u"reports/regions.rpt"_qs);
        QVERIFY(QFile::copy(pkgtest::example(u"regions.rpt"_qs), regions));
        QVERIFY(!ScheduleProperties::Check(edited({}), test::openReport(regions).get()));
    }

    // The row and its values land together; a failure in the values leaves the row as it was.
    void savesInOneTransaction()
    {
        const int id = insertSchedule();
        const auto report = test::openReport(original);
        ScheduleProperties::Save(edited({u"100"_qs, u"False"_qs, u"South"_qs, u"2024-02-01"_qs}, id), report.get());
        // NextRun is still the inserted 2024-03-09 although the frequency went from Weekends to
        // Monthly: Save() leaves that date alone.
        QCOMPARE(
            rows(
                u"SELECT ReportTitle, RunAt, Frequency, Format, Parent, NextRun FROM ReportScheduler WHERE ReportID = ?"_qs,
                {id}),
            QStringList{u"New title|07:45|Monthly|Acrobat Format (PDF)|Finance|2024-03-09"_qs});
        // The four rows named 'p' are replaced, not added to, and the new ones bear the report's
        // parameter names in its order.
        QCOMPARE(
            rows(u"SELECT ParName, ParValue FROM ReportParameter WHERE ReportID = ? ORDER BY ParSeq"_qs, {id}),
            (QStringList{u"MinAmount|100"_qs, u"PaidOnly|False"_qs, u"Region|South"_qs, u"FromDate|2024-02-01"_qs}));

        // ABORT takes back just the refused insert. That the title and the four values are still
        // there afterwards has to come from a rollback of the whole save.
        Connection().execute(
            u"CREATE TRIGGER refuse BEFORE INSERT ON ReportParameter BEGIN SELECT RAISE(ABORT, 'full'); END"_qs);
        Schedule again = edited({u"1"_qs, u"True"_qs, u"All"_qs, u"2024-01-01"_qs}, id);
        again.title = u"Not saved"_qs;
        QVERIFY_THROWS_EXCEPTION(std::exception, ScheduleProperties::Save(again, report.get()));
        QCOMPARE(rows(u"SELECT ReportTitle FROM ReportScheduler WHERE ReportID = ?"_qs, {id}),
                 QStringList{u"New title"_qs});
        // Four rows mean that the old values, which a save replaces, came back with the rollback.
        QCOMPARE(rows(u"SELECT COUNT(*) FROM ReportParameter WHERE ReportID = ?"_qs, {id}), QStringList{u"4"_qs});
    }

    // Refresh renews the cache copy and stores the report's own formula; the rest stays.
    void refreshRenewsTheCopy()
    {
        const int id = insertSchedule();
        const auto report = test::openReport(original);
        ScheduleProperties::Refresh(id, *report);
        // insertSchedule() stored this path without making the file, so its existence now is the
        // work of Refresh().
        const QString copy = home->file(u"Cache/orders.rpt"_qs);
        QVERIFY(QFileInfo::exists(copy));
        QCOMPARE(
            rows(u"SELECT SelectionForm, ReportPath, ReportTitle, Frequency FROM ReportScheduler WHERE ReportID = ?"_qs,
                 {id}),
            QStringList{report->recordSelectionFormula() + u'|' + copy + u"|Orders|Weekends"_qs});
        // Guards the comparison above: the inserted formula names "North" and has no {?Region}, so
        // the stored text must have come from the report.
        QVERIFY(report->recordSelectionFormula().contains(u"{?Region}"_qs));

        // A report file that is gone: the error reaches the dialog and nothing is stored.
        Connection().execute(u"UPDATE ReportScheduler SET SelectionForm = 'kept', OriginalPath = '/nowhere/x.rpt'"_qs);
        // The report object is still open and usable; the error arises because Refresh() copies
        // from the OriginalPath in the row, which no longer leads to a file.
        QVERIFY_THROWS_EXCEPTION(EngineError, ScheduleProperties::Refresh(id, *report));
        QCOMPARE(rows(u"SELECT SelectionForm FROM ReportScheduler WHERE ReportID = ?"_qs, {id}),
                 QStringList{u"kept"_qs});
    }

    // The test run starts from no values: what an earlier test or dialog left is gone, a value
    // that does not convert is skipped, the others and the formula still go through.
    void testRunStartsFromClearedValues()
    {
        const auto report = test::openReport(original);
        // Parameters are numbered from 1, so these leftovers sit on MinAmount and Region.
        report->addCurrentValue(1, 999);
        report->addCurrentValue(3, u"East"_qs);
        // Two values for four parameters: lots is no number, so MinAmount stays empty, and True
        // reaches PaidOnly. Region gets no new value and must show '-', which proves that East was
        // cleared and not just overwritten.
        PrepareTestRun(*report, {u"lots"_qs, u"True"_qs}, u"{Customers.Region} = \"West\""_qs);
        QCOMPARE(test::currentValues(report), (QStringList{u"-"_qs, u"true"_qs, u"-"_qs, u"-"_qs}));
        QCOMPARE(report->recordSelectionFormula(), u"{Customers.Region} = \"West\""_qs);
    }
};

QTEST_MAIN(PropertiesLogicTest)
#include "tst_propertieslogic.moc"
