#include "runfixture.h"

#include "engine/database.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/lookups.h"
#include "engine/schedulestore.h"
#include "platform/dataprotection.h"
#include "platform/scriptedprompts.h"

#include <QProcess>
#include <QScopeGuard>

using namespace runfixture;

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
    QTemporaryDir config;

    int addSchedule(const QString &title, const QString &parent = u"Desktop"_qs,
                    const QString &path = QString(), const QString &original = QString())
    {
        return folder->exec(u"INSERT INTO ReportScheduler (ReportTitle, Parent, ReportPath, OriginalPath) VALUES (?, ?, ?, ?)"_qs,
                            {title, parent, path, original}).toInt();
    }
    QStringList shownErrors() { return prompts.messageTexts(); }

private slots:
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

    void saveParametersStoresForTheNewestSchedule()
    {
        addSchedule(u"Old"_qs);
        const int id = addSchedule(u"New"_qs);
        qb::SaveParameters(2, {u"Region"_qs, u"Year"_qs}, {u"North"_qs, u"2024"_qs});
        QCOMPARE(folder->rows(u"SELECT ReportID, ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs),
                 (QStringList{QStringLiteral("%1|Region|North").arg(id), QStringLiteral("%1|Year|2024").arg(id)}));
        qb::SaveParameters(0, {}, {});
        QCOMPARE(folder->rows(u"SELECT COUNT(*) FROM ReportParameter"_qs), QStringList{u"2"_qs});
        QVERIFY(shownErrors().isEmpty());
    }

    void saveParametersBeyondTheListsStopsAtTheGap()
    {
        addSchedule(u"New"_qs);
        qb::SaveParameters(3, {u"a"_qs, u"b"_qs}, {u"1"_qs, u"2"_qs});
        QCOMPARE(folder->rows(u"SELECT COUNT(*) FROM ReportParameter"_qs), QStringList{u"2"_qs});
        QCOMPARE(shownErrors(), QStringList{u"Quillbay encountred an error. Subscript out of range [9]"_qs});
    }

    void deleteReportTakesEverythingOfTheSchedule()
    {
        const int keep = addSchedule(u"Keep"_qs);
        const int gone = addSchedule(u"Gone"_qs);
        for (int id : {keep, gone}) {
            folder->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', 'v')"_qs, {id});
            qb::AddHistory(id, QDateTime(QDate(2024, 3, 5), QTime(9, 0)), u"Success"_qs, u"None"_qs);
        }
        qb::DeleteReport(gone);
        for (const char *table : {"ReportScheduler", "ReportParameter", "ReportHistory"})
            QCOMPARE(folder->rows(QStringLiteral("SELECT DISTINCT ReportID FROM %1").arg(QLatin1String(table))),
                     QStringList{QString::number(keep)});
        QCOMPARE(folder->rows(u"SELECT LastRun FROM ReportHistory"_qs), QStringList{u"2024-03-05 09:00:00"_qs});
    }

    void updateReportProtectsThePassword()
    {
        const int id = addSchedule(u"Old"_qs);
        folder->exec(u"UPDATE ReportScheduler SET NextRun = '2024-03-05', ReportPath = '/c/x.rpt' WHERE ReportID = ?"_qs, {id});
        QVERIFY(qb::UpdateReport(id, u"Sales"_qs, u"a@b.c;"_qs, u"S"_qs, u"M"_qs, u"09:00"_qs, QString(), u"PDF"_qs,
                                 u"{a} = 1"_qs, u"Reports"_qs, u"T"_qs, u"scott"_qs, u"tiger"_qs));
        const QStringList row = folder->rows(u"SELECT ReportTitle, Frequency, Parent, UserName, LoginReq, NextRun, ReportPath, Password FROM ReportScheduler"_qs)
                                    .value(0).split(u'|');
        QCOMPARE(row.mid(0, 7), (QStringList{u"Sales"_qs, QString(), u"Reports"_qs, u"scott"_qs, u"T"_qs, u"2024-03-05"_qs, u"/c/x.rpt"_qs}));
        QVERIFY(!row[7].contains(u"tiger"_qs));
        QCOMPARE(qb::DataProtection::unprotect(row[7]), u"tiger"_qs);
        QVERIFY(qb::UpdateReport(999, u"x"_qs, {}, {}, {}, {}, {}, {}, {}, {}, u"F"_qs, {}, {}));
    }

    void updateReportShowsDatabaseErrors()
    {
        folder->exec(u"DROP TABLE ReportScheduler"_qs);
        QVERIFY(!qb::UpdateReport(1, u"x"_qs, {}, {}, {}, {}, {}, {}, {}, {}, u"F"_qs, {}, {}));
        QCOMPARE(shownErrors().size(), 1);
        QVERIFY(shownErrors()[0].startsWith(u"Quillbay encountred an error. no such table"_qs));
    }

    void updateParameters()
    {
        Calls calls;
        const int id = addSchedule(u"S"_qs);
        folder->exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'old', 'v')"_qs, {id});
        RecordingReport none(calls, {}, {}, {});
        QVERIFY(qb::UpdateParameters(id, none, {}));
        QCOMPARE(folder->rows(u"SELECT ParName FROM ReportParameter"_qs), QStringList{u"old"_qs});
        RecordingReport two(calls, {}, {7, 12}, {});
        QVERIFY(qb::UpdateParameters(id, two, {u"5"_qs, u"North"_qs}));
        QCOMPARE(folder->rows(u"SELECT ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs),
                 (QStringList{u"Par1|5"_qs, u"Par2|North"_qs}));
        // A list shorter than the report's fields (after Clear Parameters) keeps the stored rows.
        QVERIFY(!qb::UpdateParameters(id, two, {u"6"_qs}));
        QCOMPARE(folder->rows(u"SELECT ParName, ParValue FROM ReportParameter ORDER BY ParSeq"_qs),
                 (QStringList{u"Par1|5"_qs, u"Par2|North"_qs}));
        QCOMPARE(shownErrors(), QStringList{u"Quillbay encountred an error. Subscript out of range [9]"_qs});
    }

    void lookUps()
    {
        folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Finance', 0)"_qs);
        const int audit = folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Audit', 1)"_qs).toInt();
        QCOMPARE(int(qb::GetFolderID(u"AUDIT"_qs)), audit);
        QCOMPARE(int(qb::GetFolderID(u"Nowhere"_qs)), 0);
        QCOMPARE(int(qb::GetFolderID(u"Desktop"_qs)), 0);
        const int id = addSchedule(u"Sales"_qs, u"Finance"_qs);
        QCOMPARE(int(qb::GetReportID(u"sales"_qs, u"finance"_qs)), id);
        QCOMPARE(int(qb::GetReportID(u"Sales"_qs, u"Audit"_qs)), 0);
        QVERIFY(!qb::FolderNameFree(u"desktop"_qs));
        QVERIFY(!qb::FolderNameFree(u"DESKTOP"_qs));
        QVERIFY(!qb::FolderNameFree(u"audit"_qs));
        QVERIFY(qb::FolderNameFree(u"Board"_qs));
        folder->exec(u"INSERT INTO ReportScheduler (ReportID, ReportTitle, Parent) VALUES (40000, 'Big', 'Finance')"_qs);
        folder->exec(u"INSERT INTO Folders (FolderID, FolderName, Parent) VALUES (32768, 'Huge', 0)"_qs);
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
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("umlaut") << u"Ärzte"_qs << u"ärzte"_qs << true;
        QTest::newRow("umlaut, all capitals") << u"ärzte"_qs << u"ÄRZTE"_qs << true;
        QTest::newRow("greek with final sigma") << u"Σύνοψις"_qs << u"ΣΎΝΟΨΙΣ"_qs << true;
        QTest::newRow("cyrillic") << u"Отчёты"_qs << u"ОТЧЁТЫ"_qs << true;
        QTest::newRow("ascii") << u"Audit"_qs << u"aUDIT"_qs << true;
        QTest::newRow("another letter") << u"Ärzte"_qs << u"Arzte"_qs << false;
        QTest::newRow("accent is no case") << u"Résumé"_qs << u"resume"_qs << false;
    }
    void namesIgnoreCaseForEveryLetter()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        const int folderId =
            folder->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES (?, 0)"_qs, {stored}).toInt();
        const int reportId = addSchedule(stored, stored);
        QCOMPARE(int(qb::GetFolderID(asked)), same ? folderId : 0);
        QCOMPARE(qb::FolderNameFree(asked), !same);
        QCOMPARE(int(qb::GetReportID(asked, asked)), same ? reportId : 0);
        Desk desk;
        qb::FillDesk(asked, desk, -1);
        QCOMPARE(desk.items, same ? QStringList{QStringLiteral("pk%1|%2|2").arg(reportId).arg(stored)} : QStringList());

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
        const int b = addSchedule(u"b report"_qs);
        const int a = addSchedule(u"A report"_qs);
        addSchedule(u"elsewhere"_qs, u"Finance"_qs);
        Desk desk;
        desk.items << u"stale"_qs;
        qb::FillDesk(u"Desktop"_qs, desk, 0);
        QCOMPARE(desk.caption, u"Desktop"_qs);
        QCOMPARE(desk.items, (QStringList{QStringLiteral("pk%1|A report|2").arg(a), QStringLiteral("pk%1|b report|2").arg(b),
                                          u"Finance^1|Finance|1"_qs, u"packages"_qs}));
        Desk empty;
        qb::FillDesk(u"Audit"_qs, empty, 2);
        QCOMPARE(empty.caption, u"Audit"_qs);
        QVERIFY(empty.items.isEmpty());
    }

    void cacheReportGivesAnotherFileItsOwnCopy()
    {
        QDir(folder->dir.path()).mkpath(u"a"_qs);
        QDir(folder->dir.path()).mkpath(u"b"_qs);
        auto write = [&](const QString &rel, const QByteArray &bytes) {
            QFile f(folder->dir.filePath(rel));
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(rel));
            f.write(bytes);
            return f.fileName();
        };
        const QString first = write(u"a/Sales.rpt"_qs, "<?xml version=\"1.0\"?>\n<!-- a -->\n<report version=\"1\"><title>A</title></report>\n");
        const QString second = write(u"b/Sales.rpt"_qs, "<report><title>B</title></report>");
        const QString cacheA = qb::CacheReport(first);
        QCOMPARE(cacheA, folder->dir.filePath(u"Cache/Sales.rpt"_qs));
        addSchedule(u"A"_qs, u"Desktop"_qs, cacheA, first);
        const QString again = qb::CacheReport(first); // the same report cached again keeps its copy
        QCOMPARE(again, cacheA);
        const QString cacheB = qb::CacheReport(second);
        QCOMPARE(cacheB, folder->dir.filePath(u"Cache/Sales-2.rpt"_qs));
        addSchedule(u"B"_qs, u"Desktop"_qs, cacheB, second);
        QCOMPARE(qb::CacheReport(second), cacheB);

        QFile a(cacheA), b(cacheB);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QString baseA = QFileInfo(first).absolutePath();
        QCOMPARE(a.readAll(), QStringLiteral("<?xml version=\"1.0\"?>\n<!-- a -->\n<report base=\"%1\" version=\"1\"><title>A</title></report>\n").arg(baseA).toUtf8());
        QCOMPARE(b.readAll(), QStringLiteral("<report base=\"%1\"><title>B</title></report>").arg(QFileInfo(second).absolutePath()).toUtf8());
    }

    // The schedule stored its original as the user wrote it; the same file named another way
    // is the same report, and its copy is brought up to date instead of a second one made.
    void cacheReportKnowsAnOriginalByItsCleanedPath_data()
    {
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
        addSchedule(u"Sales"_qs, u"Desktop"_qs, copy, storedOriginal);

        write("New");
        QCOMPARE(qb::CacheReport(cachedAgain), copy);
        QFile cached(copy);
        QVERIFY(cached.open(QIODevice::ReadOnly));
        QVERIFY2(cached.readAll().contains("<title>New</title>"), "the schedule's copy was left stale");
        QVERIFY(!QFile::exists(folder->dir.filePath(u"Cache/Sales-2.rpt"_qs)));
    }

    void cacheReportFailures()
    {
        try {
            qb::CacheReport(folder->dir.filePath(u"missing.rpt"_qs));
            QFAIL("copied a missing file");
        } catch (const qb::EngineError &e) {
            QCOMPARE(e.number(), 53);
        }
        const QString path = folder->report(u"x.rpt"_qs);
        QDir(folder->dir.filePath(u"Cache"_qs)).removeRecursively();
        QVERIFY_THROWS_EXCEPTION(qb::EngineError, qb::CacheReport(path));
    }
};

QTEST_GUILESS_MAIN(ScheduleStoreTest)
#include "tst_schedulestore.moc"
