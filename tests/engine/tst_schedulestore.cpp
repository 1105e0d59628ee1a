/*
 * Checks how schedules, their parameter values, history and folders are kept in the program
 * folder's database, and how report files are copied into its Cache folder. Every test starts with
 * a new program folder, set up before the engine's context and connection string are renewed. Many
 * tests write through the engine and read the raw rows, or insert raw rows and read them through
 * the engine, so that a mistake made alike in writing and reading cannot cancel itself out.
 */
#include "runfixture.h"

#include "engine/database.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/engineerror.h"
#include "engine/schedulestore.h"
#include "platform/dataprotection.h"
#include "platform/scriptedprompts.h"

#include <QProcess>
#include <QScopeGuard>

using namespace runfixture;

// Records what FillDesk puts on the desk as plain strings, so that content and order can be
// compared in one step. A schedule with id 3 shows up as "pk3|A report|2": key, text and icon.
// AddBatches leaves the marker "packages" in the place where it was called.
class Desk : public qb::DeskList
{
public:
    QString caption;
    QStringList items;
    void setCaption(const QString &c) override { caption = c; }
    void clearItems() override { items.clear(); }
    void addItem(const QString &key, const QString &text, int icon) override
    {
        items << QStringLiteral("%1|%2|%3").arg(key, text).arg(icon);
    }
    void AddBatches() override { items << u"packages"_qs; }
};

class ScheduleStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    qb::ScriptedPrompts prompts;
    // One configuration folder serves all tests of the class, unlike the program folder, and keeps
    // them away from the user's own settings.
    QTemporaryDir config;

    // Inserts a bare row without going through ScheduleStore and returns its new id. Columns not
    // named here keep the table's defaults.
    int addSchedule(const QString &title, const QString &parent = u"Desktop"_qs,
                    const QString &path = QString(), const QString &original = QString())
    {
        return folder->exec(u"INSERT INTO ReportScheduler (ReportTitle, Parent, ReportPath, OriginalPath) VALUES (?, ?, ?, ?)"_qs,
                            {title, parent, path, original}).toInt();
    }
    QStringList shownErrors() { return prompts.messageTexts(); }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what another one stored. The environment names the new folder first; the prompts are set
    // after the context is reset, because they belong to the new context.
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        qputenv("QUILLBAY_HOME", folder->dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qb::resetContext();
        qb::context().prompts = qb::Prompts::from(prompts);
        prompts.clear();
        qb::g_ConnStr = qb::BuildConnStr();
    }
    void cleanup() { folder.reset(); }

    // A schedule written through the store reads back as it was, every stored form in the form
    // the scheduler and the sqlite3 tool read.
    static qb::Schedule sample()
    {
        // Holds values that are easy to lose on the way: a line break in the message, a time with
        // a one-digit hour and minute, and a parameter with an empty value. Tests that change a
        // field work on their own copy.
        qb::Schedule s;
        s.title = u"Sales"_qs;
        s.folder = u"Finance"_qs;
        s.reportPath = u"/p/Cache/sales.rpt"_qs;
        s.originalPath = u"/home/u/sales.rpt"_qs;
        s.sendTo = u"a@example.com;Board;"_qs;
        s.subject = u"Sales"_qs;
        s.message = u"Line one\nLine two"_qs;
        s.format = u"MS Excel"_qs;
        s.frequency = u"Weekdays"_qs;
        s.startDate = QDate(2024, 3, 5);
        s.endDate = QDate(3000, 12, 31);
        s.nextRun = s.startDate;
        s.runAt = QTime(7, 5);
        s.selectionForm = u"{Orders.Amount} > 100"_qs;
        s.logOn = true;
        s.userName = u"scott"_qs;
        s.password = u"tiger"_qs;
        s.parameters = {{u"Region"_qs, u"North"_qs}, {u"Year"_qs, u"2024"_qs}, {u"Empty"_qs, u""_qs}};
        return s;
    }

    void aScheduleReadsBackAsItWasWritten()
    {
        qb::Schedule written = sample();
        const qint64 id = qb::ScheduleStore().insert(written);
        // The schedule had no id when it was inserted; it gets the returned one so that the
        // comparison of the whole object can hold.
        written.id = id;
        QCOMPARE(qb::ScheduleStore().load(id), written);
        // Compares the stored text itself: 7:05 is padded to 07:05, logOn becomes T, and Client is
        // NONE although the sample sets no client.
        QCOMPARE(folder->rows(u"SELECT StartDate, EndDate, NextRun, RunAt, LoginReq, Client, Format, Frequency, Parent "
                               "FROM ReportScheduler"_qs),
                 QStringList{u"2024-03-05|3000-12-31|2024-03-05|07:05|T|NONE|MS Excel|Weekdays|Finance"_qs});
        const QString password = folder->rows(u"SELECT Password FROM ReportScheduler"_qs).value(0);
        // The column must not show the plain password, yet unprotect has to give it back.
        QVERIFY(!password.contains(u"tiger"_qs));
        QCOMPARE(qb::DataProtection::unprotect(password), u"tiger"_qs);
        // ParSeq keeps the order of the list, and the empty value stays as a row of its own, seen
        // as the trailing |.
        QCOMPARE(folder->rows(u"SELECT ReportID, ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs),
                 (QStringList{QStringLiteral("%1|Region|North").arg(id), QStringLiteral("%1|Year|2024").arg(id),
                              QStringLiteral("%1|Empty|").arg(id)}));
        // The lists read the rows without the values and without recovering the password.
        const QList<qb::Schedule> listed = qb::ScheduleStore().inFolder(u"finance"_qs);
        // Stored as Finance and asked for as finance: the folder is matched without letter case.
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed[0].title, u"Sales"_qs);
        QVERIFY(listed[0].parameters.isEmpty() && listed[0].password.isEmpty());
        // A missing id is an empty result for find and an error for load, so callers choose by
        // whether absence is expected.
        QVERIFY(!qb::ScheduleStore().find(id + 1));
        QVERIFY_THROWS_EXCEPTION(qb::EngineError, qb::ScheduleStore().load(id + 1));
    }

    // What a hand or another version wrote stays as it stands: read back, written again, shown.
    void storedFormsInAnotherFormAreKept_data()
    {
        // The first three columns are the raw text in the row. The last three say whether that
        // text reads as a date, as a time and as a logon.
        QTest::addColumn<QString>("nextRun");
        QTest::addColumn<QString>("runAt");
        QTest::addColumn<QString>("loginReq");
        QTest::addColumn<bool>("dateReads");
        QTest::addColumn<bool>("timeReads");
        QTest::addColumn<bool>("logOn");
        QTest::newRow("stored forms") << "2024-02-29" << "23:59" << "T" << true << true << true;
        // The form is right but 2023 is no leap year, so the text gives no valid date, while
        // 2024-02-29 in the row above does.
        QTest::newRow("no such day") << "2023-02-29" << "09:00" << "F" << false << true << false;
        // A lower-case t does not count as T, so logOn stays false.
        QTest::newRow("another date form") << "5.3.2024" << "09:00" << "t" << false << true << false;
        // Hours end at 23, so 24:00 gives no valid time, and an empty LoginReq means no logon.
        QTest::newRow("hour 24") << "2024-03-05" << "24:00" << "" << true << false << false;
        // Accepted as a time although the store itself would write 07:30.
        QTest::newRow("one-digit hour") << "2024-03-05" << "7:30" << "T" << true << true << true;
        QTest::newRow("empty") << "" << "" << "F" << false << false << false;
    }
    void storedFormsInAnotherFormAreKept()
    {
        QFETCH(QString, nextRun);
        QFETCH(QString, runAt);
        QFETCH(QString, loginReq);
        QFETCH(bool, dateReads);
        QFETCH(bool, timeReads);
        QFETCH(bool, logOn);
        // Inserted directly, because a schedule filled with real dates and times would be written
        // in the store's own form.
        const int id = folder->exec(u"INSERT INTO ReportScheduler (ReportTitle, NextRun, RunAt, LoginReq) VALUES ('S', ?, ?, ?)"_qs,
                                    {nextRun, runAt, loginReq}).toInt();
        const qb::Schedule s = qb::ScheduleStore().load(id);
        // text() returns what the row holds even when date() or time() is invalid, so an
        // unreadable value can still be shown and kept.
        QCOMPARE(s.nextRun.text(), nextRun);
        QCOMPARE(s.runAt.text(), runAt);
        QCOMPARE(s.nextRun.date().isValid(), dateReads);
        QCOMPARE(s.runAt.time().isValid(), timeReads);
        QCOMPARE(s.logOn, logOn);
        // Saving what was loaded must not tidy it up: 7:30 stays 7:30, and 5.3.2024 is neither
        // rewritten nor emptied.
        QVERIFY(qb::ScheduleStore().update(s, false));
        QCOMPARE(folder->rows(u"SELECT NextRun, RunAt FROM ReportScheduler"_qs), QStringList{nextRun + u'|' + runAt});
    }

    // The row and its values land together or not at all.
    void insertStoresTheValuesWithTheRowOrNothing()
    {
        // RAISE(ABORT) undoes only the refused statement and leaves an open transaction open. The
        // empty tables below therefore show that insert itself takes back the schedule's row and
        // the values stored before the refusal.
        folder->exec(u"CREATE TRIGGER refuse BEFORE INSERT ON ReportParameter WHEN NEW.ParValue = 'bad' "
                     "BEGIN SELECT RAISE(ABORT, 'value refused'); END"_qs);
        qb::Schedule s = sample();
        // Put at the end, so that the row and three accepted values come before the refused one.
        s.parameters.append({u"Last"_qs, u"bad"_qs});
        QVERIFY_THROWS_EXCEPTION(qb::EngineError, qb::ScheduleStore().insert(s));
        QVERIFY(folder->rows(u"SELECT * FROM ReportScheduler"_qs).isEmpty());
        QVERIFY(folder->rows(u"SELECT * FROM ReportParameter"_qs).isEmpty());
    }

    // The properties dialog's save: its columns, the password protected, the paths, dates and
    // NextRun untouched; the values only when asked; nothing for a schedule that is gone.
    void updateSavesTheEditedColumns()
    {
        const qint64 id = qb::ScheduleStore().insert(sample());
        // The edits mix fields that the save takes (title, frequency, password) with fields it
        // must ignore (reportPath, nextRun).
        qb::Schedule edited = qb::ScheduleStore().load(id);
        edited.title = u"Renamed"_qs;
        edited.frequency.clear();
        edited.reportPath = u"/elsewhere.rpt"_qs;
        edited.nextRun = QDate(2030, 1, 1);
        edited.password = u"lion"_qs;
        edited.parameters = {{u"Only"_qs, u"1"_qs}};
        // With false the new parameter list is ignored, so the three values of the sample are
        // still there afterwards.
        QVERIFY(qb::ScheduleStore().update(edited, false));
        const qb::Schedule stored = qb::ScheduleStore().load(id);
        QCOMPARE(stored.title, u"Renamed"_qs);
        // A cleared frequency is stored as empty and not replaced by the old value or a default.
        QCOMPARE(stored.frequency, QString());
        QCOMPARE(stored.reportPath, sample().reportPath);
        QCOMPARE(stored.nextRun, sample().nextRun);
        QCOMPARE(stored.password, u"lion"_qs);
        QVERIFY(!folder->rows(u"SELECT Password FROM ReportScheduler"_qs).value(0).contains(u"lion"_qs));
        QCOMPARE(stored.parameters, sample().parameters);
        // With true the stored values are replaced as a whole: three rows become the single one
        // named Only.
        QVERIFY(qb::ScheduleStore().update(edited, true));
        QCOMPARE(qb::ScheduleStore().load(id).parameters, edited.parameters);

        // No row has this id. update answers false and must not leave values behind for it, so the
        // count stays at the one row saved before.
        edited.id = id + 1;
        QVERIFY(!qb::ScheduleStore().update(edited, true));
        QCOMPARE(folder->rows(u"SELECT COUNT(*) FROM ReportParameter"_qs), QStringList{u"1"_qs});
    }

    void updateParametersFollowsTheOpenedReport()
    {
        Calls calls;
        RecordingReport none(calls, {}, {}, {});
        // A report without parameter fields gives no list at all, which is different from an empty
        // list.
        QVERIFY(!qb::UpdateParameters(none, {u"kept"_qs}));
        RecordingReport two(calls, {}, {7, 12}, {});
        // The result has one entry per field of the report, named by position from Par1. The third
        // value has no field and is dropped.
        QCOMPARE(qb::UpdateParameters(two, {u"5"_qs, u"North"_qs, u"extra"_qs}).value(),
                 (QList<qb::StoredParameter>{{u"Par1"_qs, u"5"_qs}, {u"Par2"_qs, u"North"_qs}}));
        // A list shorter than the report's fields (after Clear Parameters) is refused.
        try {
            // One value for two fields. QFAIL makes the test fail if the call returns instead of
            // throwing.
            qb::UpdateParameters(two, {u"6"_qs});
            QFAIL("a short list was taken");
        } catch (const qb::EngineError &e) {
            QCOMPARE(e.number(), 9);
        }
    }

    // The history window's delete keeps the runs it shows; the desk window's takes them too.
    void removeKeepsTheHistoryOnlyWhenAsked()
    {
        // Both schedules get the same rows, so any difference afterwards comes from the History
        // argument.
        const int kept = addSchedule(u"Kept"_qs);
        const int gone = addSchedule(u"Gone"_qs);
        for (int id : {kept, gone}) {
            folder->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', 'v')"_qs, {id});
            qb::AddHistory(id, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), u"Success"_qs, u"None"_qs);
        }
        // The schedule's row and its values go in both cases; only the history depends on the
        // argument.
        qb::ScheduleStore().remove(kept, qb::ScheduleStore::History::Keep);
        qb::ScheduleStore().remove(gone, qb::ScheduleStore::History::Delete);
        QVERIFY(folder->rows(u"SELECT * FROM ReportScheduler"_qs).isEmpty());
        QVERIFY(folder->rows(u"SELECT * FROM ReportParameter"_qs).isEmpty());
        QCOMPARE(folder->rows(u"SELECT ReportID FROM ReportHistory"_qs), QStringList{QString::number(kept)});
    }

    void deleteReportTakesEverythingOfTheSchedule()
    {
        // The second schedule is there to show that the delete is limited to one id.
        const int keep = addSchedule(u"Keep"_qs);
        const int gone = addSchedule(u"Gone"_qs);
        for (int id : {keep, gone}) {
            folder->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', 'v')"_qs, {id});
            qb::AddHistory(id, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), u"Success"_qs, u"None"_qs);
        }
        qb::DeleteReport(gone);
        // Each table must still hold rows, and those of the kept schedule alone. A table name
        // cannot be bound as a value, so it is put into the text from this fixed list.
        for (const char *table : {"ReportScheduler", "ReportParameter", "ReportHistory"})
            QCOMPARE(folder->rows(QStringLiteral("SELECT DISTINCT ReportID FROM %1").arg(QLatin1String(table))),
                     QStringList{QString::number(keep)});
        // The time of a run is stored as text with seconds.
        QCOMPARE(folder->rows(u"SELECT LastRun FROM ReportHistory"_qs), QStringList{u"2024-03-05 09:00:00"_qs});
    }

    void lookUps()
    {
        // Finance gets id 1 in the new database, so Audit with Parent 1 lies inside it.
        // GetFolderID finds it by name alone, at whatever depth.
        folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
        const int audit = folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Audit', 1)"_qs).toInt();
        QCOMPARE(int(qb::GetFolderID(u"AUDIT"_qs)), audit);
        // 0 stands for an unknown folder and also for Desktop, so a caller cannot tell the two
        // apart by the id.
        QCOMPARE(int(qb::GetFolderID(u"Nowhere"_qs)), 0);
        QCOMPARE(int(qb::GetFolderID(u"Desktop"_qs)), 0);
        const int id = addSchedule(u"Sales"_qs, u"Finance"_qs);
        QCOMPARE(int(qb::GetReportID(u"sales"_qs, u"finance"_qs)), id);
        // The title exists, but in another folder; both parts have to match.
        QCOMPARE(int(qb::GetReportID(u"Sales"_qs, u"Audit"_qs)), 0);
        // Desktop is taken in any letter case although no row in Folders bears that name.
        QVERIFY(!qb::FolderNameFree(u"desktop"_qs));
        QVERIFY(!qb::FolderNameFree(u"DESKTOP"_qs));
        QVERIFY(!qb::FolderNameFree(u"audit"_qs));
        QVERIFY(qb::FolderNameFree(u"Board"_qs));
        // Both ids are past 32767, the largest signed 16-bit number; 32768 is the first one beyond
        // it. The lookups must raise error 6 for them and not return a wrapped, wrong id.
        folder->exec(u"INSERT INTO ReportScheduler (ReportID, ReportTitle, Parent) VALUES (40000, 'Big', 'Finance')"_qs);
        folder->exec(u"INSERT INTO Folders (FolderID, FolderName, Parent) VALUES (32768, 'Huge', 0)"_qs);
        // Each lambda has its own type, so they are wrapped in std::function to fit in one list.
        for (auto lookUp : {std::function<void()>([] { qb::GetReportID(u"Big"_qs, u"Finance"_qs); }),
                            std::function<void()>([] { qb::GetFolderID(u"Huge"_qs); })}) {
            try {
                lookUp();
                QFAIL("no overflow");
            } catch (const qb::EngineError &e) {
                QCOMPARE(e.number(), 6);
                QCOMPARE(e.description(), u"Overflow"_qs);
            }
        }
    }

    // Folder names, titles and the folders of schedules are matched without letter case for the
    // letters of every alphabet, and the sqlite3 tool still reads what the program wrote.
    void namesIgnoreCaseForEveryLetter_data()
    {
        // SQLite's built-in NOCASE folds only the letters A to Z, so the rows with other alphabets
        // would fail if the lookups relied on it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("umlaut") << u"Ärzte"_qs << u"ärzte"_qs << true;
        QTest::newRow("umlaut, all capitals") << u"ärzte"_qs << u"ÄRZTE"_qs << true;
        // The stored name ends in ς, while lower-casing the capitals letter by letter ends in σ.
        // Both forms have to count as the same letter.
        QTest::newRow("greek with final sigma") << u"Σύνοψις"_qs << u"ΣΎΝΟΨΙΣ"_qs << true;
        QTest::newRow("cyrillic") << u"Отчёты"_qs << u"ОТЧЁТЫ"_qs << true;
        QTest::newRow("ascii") << u"Audit"_qs << u"aUDIT"_qs << true;
        QTest::newRow("another letter") << u"Ärzte"_qs << u"Arzte"_qs << false;
        // é and e are different letters and not two cases of one, so the names must stay apart.
        QTest::newRow("accent is no case") << u"Résumé"_qs << u"resume"_qs << false;
    }
    void namesIgnoreCaseForEveryLetter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        const int folderId =
            folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES (?, 0)"_qs, {stored}).toInt();
        // The same name serves as title and as folder, so one row tests both matches of
        // GetReportID.
        const int reportId = addSchedule(stored, stored);
        QCOMPARE(int(qb::GetFolderID(asked)), same ? folderId : 0);
        QCOMPARE(qb::FolderNameFree(asked), !same);
        QCOMPARE(int(qb::GetReportID(asked, asked)), same ? reportId : 0);
        Desk desk;
        qb::FillDesk(asked, desk, -1);
        // No folder has -1 as its parent, so only schedules can be listed. The text shown is the
        // stored spelling, not the one asked for.
        QCOMPARE(desk.items, same ? QStringList{QStringLiteral("pk%1|%2|2").arg(reportId).arg(stored)} : QStringList());

        // A separate sqlite3 process opens the file without any function or collation the engine
        // may add to its own connections. It must find the name by an exact match and report ok
        // for the integrity check.
        QProcess sqlite;
        sqlite.start(QStringLiteral(QB_SQLITE3), {folder->dir.filePath(u"PagewickLive.dat"_qs),
                                                  u"SELECT FolderName FROM Folders WHERE FolderName = '"_qs + stored +
                                                      u"'; PRAGMA integrity_check;"_qs});
        QVERIFY(sqlite.waitForFinished(30000));
        QCOMPARE(sqlite.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), stored + u"\nok\n"_qs);
    }

    void fillDesk()
    {
        folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
        folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Audit', 1)"_qs);
        // Added in reverse, so that a list in order of insertion would fail the comparison below.
        const int b = addSchedule(u"b report"_qs);
        const int a = addSchedule(u"A report"_qs);
        addSchedule(u"elsewhere"_qs, u"Finance"_qs);
        Desk desk;
        // Must be gone afterwards, which shows that FillDesk clears the list before it fills it.
        desk.items << u"stale"_qs;
        qb::FillDesk(u"Desktop"_qs, desk, 0);
        QCOMPARE(desk.caption, u"Desktop"_qs);
        // Schedules come first by title, then the subfolders with name^id as key, then the
        // packages. Audit is absent because its parent is Finance, and the schedule in Finance is
        // absent too.
        QCOMPARE(desk.items, (QStringList{QStringLiteral("pk%1|A report|2").arg(a), QStringLiteral("pk%1|b report|2").arg(b),
                                          u"Finance^1|Finance|1"_qs, u"packages"_qs}));
        Desk empty;
        qb::FillDesk(u"Audit"_qs, empty, 2);
        QCOMPARE(empty.caption, u"Audit"_qs);
        // An empty folder gets no packages entry either; that one belongs to Desktop.
        QVERIFY(empty.items.isEmpty());
    }

    void cacheReportGivesAnotherFileItsOwnCopy()
    {
        QDir(folder->dir.path()).mkpath(u"a"_qs);
        QDir(folder->dir.path()).mkpath(u"b"_qs);
        // QVERIFY and QFAIL return without a value and cannot be used in a lambda that returns a
        // string, hence qFatal.
        auto write = [&](const QString &rel, const QByteArray &bytes) {
            QFile f(folder->dir.filePath(rel));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(rel));
            f.write(bytes);
            return f.fileName();
        };
        // The declaration, the comment and the existing attribute are there to show that only the
        // root element is changed.
        const QString first = write(u"a/Sales.rpt"_qs, "<?xml version=\"1.0\"?>\n<!-- a -->\n<report version=\"1\"><title>A</title></report>\n");
        const QString second = write(u"b/Sales.rpt"_qs, "<report><title>B</title></report>");
        const QString cacheA = qb::CacheReport(first);
        QCOMPARE(cacheA, folder->dir.filePath(u"Cache/Sales.rpt"_qs));
        // This row ties the copy to its original, so that a later call can tell whose copy
        // Cache/Sales.rpt is.
        addSchedule(u"A"_qs, u"Desktop"_qs, cacheA, first);
        const QString again = qb::CacheReport(first); // the same report cached again keeps its copy
        QCOMPARE(again, cacheA);
        const QString cacheB = qb::CacheReport(second);
        // The name is taken by another original, so a number goes in before the suffix: Sales.rpt
        // becomes Sales-2.rpt.
        QCOMPARE(cacheB, folder->dir.filePath(u"Cache/Sales-2.rpt"_qs));
        addSchedule(u"B"_qs, u"Desktop"_qs, cacheB, second);
        // Now that the second original is recorded too, its own copy is found again and no third
        // name is made.
        QCOMPARE(qb::CacheReport(second), cacheB);

        QFile a(cacheA), b(cacheB);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QString baseA = QFileInfo(first).absolutePath();
        // The copy lies in Cache, so base records the folder of the original. It goes in as the
        // first attribute of report, and all other bytes stay as they were.
        QCOMPARE(a.readAll(), QStringLiteral("<?xml version=\"1.0\"?>\n<!-- a -->\n<report base=\"%1\" version=\"1\"><title>A</title></report>\n").arg(baseA).toUtf8());
        QCOMPARE(b.readAll(), QStringLiteral("<report base=\"%1\"><title>B</title></report>").arg(QFileInfo(second).absolutePath()).toUtf8());
    }

    // The schedule stored its original as the user wrote it; the same file named another way
    // is the same report, and its copy is brought up to date instead of a second one made.
    void cacheReportKnowsAnOriginalByItsCleanedPath_data()
    {
        // The temporary folder is known only at run time, so {home} marks where its path is filled
        // in.
        QTest::addColumn<QString>("storedOriginal");
        QTest::addColumn<QString>("cachedAgain");
        QTest::newRow("relative, then absolute") << u"rep/Sales.rpt"_qs << u"{home}/rep/Sales.rpt"_qs;
        QTest::newRow("absolute, then relative") << u"{home}/rep/Sales.rpt"_qs << u"rep/Sales.rpt"_qs;
        QTest::newRow("double slash") << u"{home}//rep//Sales.rpt"_qs << u"{home}/rep/Sales.rpt"_qs;
        QTest::newRow("dot folders") << u"{home}/./rep/Sales.rpt"_qs << u"./rep//Sales.rpt"_qs;
    }
    void cacheReportKnowsAnOriginalByItsCleanedPath()
    {
        QFETCH(QString, storedOriginal);
        QFETCH(QString, cachedAgain);
        const QString home = folder->dir.path();
        storedOriginal.replace(u"{home}"_qs, home);
        cachedAgain.replace(u"{home}"_qs, home);
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(home));
        // The current directory belongs to the whole process and the relative paths depend on it.
        // The guard restores it even when a failed check returns early.
        const auto back = qScopeGuard([&] { QDir::setCurrent(previous); });
        QVERIFY(QDir(home).mkpath(u"rep"_qs));
        const auto write = [&](const QByteArray &title) {
            QFile f(folder->dir.filePath(u"rep/Sales.rpt"_qs));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<report><title>" + title + "</title></report>");
        };
        write("Old");
        const QString copy = qb::CacheReport(storedOriginal);
        QCOMPARE(copy, folder->dir.filePath(u"Cache/Sales.rpt"_qs));
        // The original is stored as written, not cleaned, so both sides have to be brought to one
        // form: rep/Sales.rpt and {home}//rep//Sales.rpt both mean {home}/rep/Sales.rpt.
        addSchedule(u"Sales"_qs, u"Desktop"_qs, copy, storedOriginal);

        write("New");
        // The same path alone would not prove an update, so the content is read as well.
        QCOMPARE(qb::CacheReport(cachedAgain), copy);
        QFile cached(copy);
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QVERIFY2(cached.readAll().contains("<title>New</title>"), "the schedule's copy was left stale");
        QVERIFY(!QFile::exists(folder->dir.filePath(u"Cache/Sales-2.rpt"_qs)));
    }

    void cacheReportFailures()
    {
        // A missing original is reported with error number 53, so the number is checked and not
        // just the type of the exception.
        try {
            qb::CacheReport(folder->dir.filePath(u"missing.rpt"_qs));
            QFAIL("copied a missing file");
        } catch (const qb::EngineError &e) {
            QCOMPARE(e.number(), 53);
        }
        const QString path = folder->report(u"x.rpt"_qs);
        // The report itself exists here, so the error can only come from the missing Cache folder.
        QDir(folder->dir.filePath(u"Cache"_qs)).removeRecursively();
        QVERIFY_THROWS_EXCEPTION(qb::EngineError, qb::CacheReport(path));
    }
};

QTEST_GUILESS_MAIN(ScheduleStoreTest)
#include "tst_schedulestore.moc"
