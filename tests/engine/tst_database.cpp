/*
 * Exercises the engine's database layer on real files: the purge of old history, the rules built
 * into the tables, the errors for unusable files, and the making of the live file from its
 * template. Most tests create a fresh program folder with a live database, write rows through a
 * Connection and read them back through a scalar query or a RecordSet. The tests of missing,
 * damaged or freshly copied files leave out that ready-made database and build the connection
 * string themselves. Nothing is carried from one test to the next in the database, as each folder
 * is local to its test function.
 */
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/database.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/recordset.h"
#include "testprogramfolder.h"

#include <QFile>
#include <QtTest>

using namespace qb;
using qb::test::TestProgramFolder;

namespace {
// Opens a connection for this one query and drops it on return, so the result is what a new reader
// finds in the file, not what an open connection still holds.
int count(const QString &sql, const QVariantList &values = {})
{
    Connection c;
    return c.scalar(sql, values).toInt();
}
} // namespace

class DatabaseTest : public QObject
{
    Q_OBJECT
private slots:
    void purgeCountsCalendarDays_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("daysBack");
        QTest::addColumn<QTime>("runTime");
        QTest::addColumn<bool>("kept");
        // The limit is counted in dates, not in hours, so each case runs just after midnight, at
        // noon and just before midnight. With now at 23:59:59, a run 30 days back at 00:00:00 is
        // almost 31 full days old and stays; with now at 00:00:01, a run 31 days back at 23:59:59
        // is only 30 days and two seconds old and goes.
        for (const QTime now : {QTime(0, 0, 1), QTime(12, 0), QTime(23, 59, 59)}) {
            const QByteArray at = now.toString(QStringLiteral("hh:mm:ss")).toLatin1();
            QTest::newRow(("30 days, run at 00:00:00, now " + at).constData()) << now << 30 << QTime(0, 0) << true;
            QTest::newRow(("30 days, run at 23:59:59, now " + at).constData()) << now << 30 << QTime(23, 59, 59) << true;
            QTest::newRow(("31 days, run at 00:00:00, now " + at).constData()) << now << 31 << QTime(0, 0) << false;
            QTest::newRow(("31 days, run at 23:59:59, now " + at).constData()) << now << 31 << QTime(23, 59, 59) << false;
            QTest::newRow(("today, now " + at).constData()) << now << 0 << QTime(0, 0) << true;
            QTest::newRow(("400 days, now " + at).constData()) << now << 400 << QTime(8, 0) << false;
        }
    }
    void purgeCountsCalendarDays()
    {
        QFETCH(QTime, now);
        QFETCH(int, daysBack);
        QFETCH(QTime, runTime);
        QFETCH(bool, kept);
        TestProgramFolder home;
        home.createLiveDatabase();
        // Counting back from this day crosses a leap February: 30 days back is 2024-03-01, which
        // is kept, and 31 days back is 2024-02-29, which is purged.
        const QDate today(2024, 3, 31);
        home.clock().set(QDateTime(today, now));
        const QDateTime run(today.addDays(-daysBack), runTime);
        {
            // The same moment goes into both history tables, each in its own text form, so the
            // purge has to read both forms alike. The block closes the connection before the purge
            // starts.
            Connection c;
            c.execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) VALUES (?, ?, ?, ?)"),
                      {7, DbDateTime(run), QStringLiteral("Success"), QStringLiteral("None")});
            c.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, ErrMsg) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("7"), BatchHistoryStamp(run), QStringLiteral("T"), QString()});
        }
        PurgeHistory();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ReportHistory")), kept ? 1 : 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ReportBatchHstry")), kept ? 1 : 0);
    }

    void purgeKeepsPackageRowsWithoutADate()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        {
            Connection c;
            // The purge must leave a row whose LastRun it cannot place in time, not delete it as
            // old.
            c.execute(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success) VALUES (1, '3/5/24,10:00', 'T')"));
        }
        PurgeHistory();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ReportBatchHstry")), 1);
    }

    void historyAcceptsOnlyTheSortableForm()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        // Set only in the handler; without it, an insert that was quietly accepted would pass the
        // test.
        bool refused = false;
        try {
            // Date-times are stored as text and sort as text. A "T" sorts after a space, so 09:00
            // in this form would come after 10:00 of the same day in the accepted form.
            c.execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status) VALUES (1, ?, 'Success')"),
                      {QDateTime(QDate(2024, 3, 5), QTime(9, 0))}); // Qt's own ISO form with a "T"
        } catch (const EngineError &e) {
            refused = true;
            QCOMPARE(e.number(), EngineError::Unspecified);
        }
        QVERIFY(refused);
        c.execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status) VALUES (1, ?, 'Success')"),
                  {DbDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0)))});
        // The statement spells table and column in lower case while the read below asks for
        // "LastRun": names are matched without letter case.
        RecordSet rs(c, QStringLiteral("SELECT lastrun FROM reporthistory"));
        QVERIFY(!rs.eof());
        // Writing with DbDateTime and reading with ParseDbDateTime has to give back the same
        // moment.
        QCOMPARE(ParseDbDateTime(rs.text(QStringLiteral("LastRun"))), QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    }

    void countersAreNeverReused()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        c.execute(QStringLiteral("INSERT INTO ReportScheduler (ReportTitle) VALUES ('a')"));
        c.execute(QStringLiteral("INSERT INTO ReportScheduler (ReportTitle) VALUES ('b')"));
        // The row with the highest number is the one deleted. A plain SQLite rowid would be handed
        // out again as the highest remaining number plus one, so after 1 and 2, with 2 deleted,
        // the new row would get 2; here it must get 3. A reused number would tie the new schedule
        // to history rows of the deleted one, as those refer to it by ReportID.
        const int second = c.scalar(QStringLiteral("SELECT MAX(ReportID) FROM ReportScheduler")).toInt();
        c.execute(QStringLiteral("DELETE FROM ReportScheduler WHERE ReportID = ?"), {second});
        c.execute(QStringLiteral("INSERT INTO ReportScheduler (ReportTitle) VALUES ('c')"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT MAX(ReportID) FROM ReportScheduler")).toInt(), second + 1);
    }

    void parameterRowsKeepTheirOrder()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        // Neither in alphabetical nor in reverse order, so a read sorted by name cannot pass by
        // chance.
        const QStringList names{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid")};
        for (const QString &name : names) {
            // ParSeq is not named in the insert, so the database fills it. Rows of reports 3 and 4
            // alternate, and deleting report 4 leaves gaps between the rows of report 3 that must
            // not disturb their order.
            c.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"), {3, name, name});
            c.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"), {4, name, name});
        }
        c.execute(QStringLiteral("DELETE FROM ReportParameter WHERE ReportID = 4"));
        QStringList read;
        // The record set lives in the loop header, so its statement is released as soon as the
        // loop ends.
        for (RecordSet rs(c, QStringLiteral("SELECT ParName FROM ReportParameter WHERE ReportID = ? ORDER BY ParSeq"), {3}); !rs.eof(); rs.moveNext())
            read.append(rs.text(QStringLiteral("parname")));
        QCOMPARE(read, names);
    }

    void textComparesWithoutLetterCase()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        c.execute(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES (?, 0)"), {QStringLiteral("Monthly Reports")});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM folders WHERE foldername = ?"), {QStringLiteral("MONTHLY reports")}).toInt(), 1);
        // The quote, the semicolon and the SQL words are bound as a value, so they are stored as
        // plain text and must come back unchanged.
        c.execute(QStringLiteral("INSERT INTO ReportScheduler (ReportTitle, Parent) VALUES (?, ?)"),
                  {QStringLiteral("O'Brien's; DROP TABLE Folders"), QStringLiteral("Desktop")});
        // This record set is given no connection of its own to use, unlike most here; bound values
        // have to work in that form too.
        RecordSet rs(QStringLiteral("SELECT ReportTitle FROM ReportScheduler WHERE Parent = ?"), {QStringLiteral("DESKTOP")});
        QVERIFY(!rs.eof());
        QCOMPARE(rs.text(QStringLiteral("ReportTitle")), QStringLiteral("O'Brien's; DROP TABLE Folders"));
    }

    // Every text column of every table compares without letter case (the protected passwords
    // and the history's date-time excepted), and every counter is filled by the database.
    void textColumnsIgnoreLetterCaseAndCountersFillThemselves_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("counter"); // empty: the table has none
        QTest::newRow("ReportScheduler") << "ReportScheduler" << "ReportID";
        QTest::newRow("ReportParameter") << "ReportParameter" << "";
        QTest::newRow("ReportHistory") << "ReportHistory" << "";
        QTest::newRow("ReportBatch") << "ReportBatch" << "ReportID";
        QTest::newRow("ReportBatchDtls") << "ReportBatchDtls" << "DetailID";
        QTest::newRow("ReportBatchPar") << "ReportBatchPar" << "ParID";
        QTest::newRow("ReportBatchHstry") << "ReportBatchHstry" << "";
        QTest::newRow("Folders") << "Folders" << "FolderID";
        QTest::newRow("tmpPar") << "tmpPar" << "";
    }
    void textColumnsIgnoreLetterCaseAndCountersFillThemselves()
    {
        QFETCH(QString, table);
        QFETCH(QString, counter);
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        QStringList textColumns;
        for (RecordSet info(c, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}); !info.eof(); info.moveNext())
            if (info.text(QStringLiteral("type")).compare(QLatin1String("TEXT"), Qt::CaseInsensitive) == 0)
                textColumns << info.text(QStringLiteral("name"));
        // Without this check, a misspelt table name would give no columns, and the loops below
        // would have nothing to test.
        QVERIFY(!textColumns.isEmpty());
        QStringList marks;
        QVariantList values;
        for (const QString &column : textColumns) {
            marks << QStringLiteral("?");
            // ReportHistory refuses a LastRun that is not in the sortable form, so that one column
            // gets a real date-time while the others get mixed-case text.
            values << (column == QLatin1String("LastRun") && table == QLatin1String("ReportHistory")
                           ? QVariant(DbDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0))))
                           : QVariant(QStringLiteral("MiXed Case")));
        }
        // Table and column names cannot be bound in SQL, so they are put into the text; the values
        // are still bound, in the same order as the columns.
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, textColumns.join(u','), marks.join(u',')), values);
        for (const QString &column : textColumns) {
            // These columns hold no mixed-case text to look for, or are meant to be compared
            // exactly.
            if (column == QLatin1String("Password") || (column == QLatin1String("LastRun") && table == QLatin1String("ReportHistory")))
                continue;
            // Stored as "MiXed Case" and looked up as "mixed CASE", so a column that compares
            // exactly finds 0 rows and is named in the failure message.
            QVERIFY2(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {QStringLiteral("mixed CASE")}).toInt() == 1,
                     qPrintable(table + QLatin1Char('.') + column));
        }
        // The insert left the counter out, so in a new database the first row must have been given
        // 1.
        if (!counter.isEmpty())
            QCOMPARE(c.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(counter, table)).toInt(), 1);
    }

    void missingOrDamagedFilesRaiseTheUnspecifiedError_data()
    {
        QTest::addColumn<QByteArray>("contents"); // "-" for no file
        QTest::addColumn<QString>("description");
        QTest::newRow("missing") << QByteArray("-") << QStringLiteral("unable to open database file");
        QTest::newRow("damaged") << QByteArray("no database in here, just text that goes on long enough") << QStringLiteral("file is not a database");
        // SQLite takes a file of zero bytes for a valid database without tables, so opening it
        // works and the error comes only when the table is looked up.
        QTest::newRow("empty file") << QByteArray() << QStringLiteral("no such table: ReportHistory");
    }
    void missingOrDamagedFilesRaiseTheUnspecifiedError()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, description);
        TestProgramFolder home;
        const QString live = home.file(QStringLiteral("PagewickLive.dat"));
        // An empty byte array is a case of its own: it still creates the file, only without
        // contents. Just "-" leaves the file out.
        if (contents != "-") {
            QFile file(live);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // The test does not call createLiveDatabase, so it sets the global connection string
        // itself before the record set is opened.
        g_ConnStr = BuildConnStr();
        try {
            RecordSet rs(QStringLiteral("SELECT * FROM ReportHistory"));
            QFAIL("no error");
        } catch (const EngineError &e) {
            QCOMPARE(e.number(), EngineError::Unspecified);
            QVERIFY2(e.description().contains(description), qPrintable(e.description()));
        }
        // A failed open must change nothing on disk. By default SQLite creates a missing file when
        // it opens it, which would leave an empty database behind and hide the fact that the real
        // one was gone.
        QCOMPARE(QFile::exists(live), contents != "-");
        if (contents != "-") {
            QFile file(live);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), contents);
        }
    }

    void fieldsAreReadByNameOrPosition()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        c.execute(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES ('x', 5)"));
        RecordSet rs(c, QStringLiteral("SELECT FolderName, Parent FROM Folders"));
        QCOMPARE(rs.field(1).toInt(), 5);
        QCOMPARE(rs.text(QStringLiteral("FOLDERNAME")), QStringLiteral("x"));
        // An unknown name has to raise an error rather than read as an empty value, so a misspelt
        // column shows up at once.
        QVERIFY_THROWS_EXCEPTION(EngineError, rs.field(QStringLiteral("NoSuchColumn")));
        // The table holds one row, so a single step reaches the end, where there is no current row
        // and reading a field raises an error.
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(EngineError, rs.field(0));
    }

    void checkDatabaseCopiesTheTemplateOnlyWhenMissing()
    {
        TestProgramFolder home;
        const QString live = home.file(QStringLiteral("PagewickLive.dat"));
        CheckDatabase();
        QVERIFY(QFile::exists(live));
        {
            // The connection string is passed in because this test starts without
            // createLiveDatabase.
            Connection c(BuildConnStr());
            c.execute(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES ('kept', 0)"));
        }
        // The second call finds the file in place. Copying the template again would wipe out the
        // "kept" row, and the count below would be 0 instead of 1.
        CheckDatabase();
        Connection c(BuildConnStr());
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Folders")).toInt(), 1);
        // Neither call may show the user a message.
        QCOMPARE(home.prompts().messageTexts(), QStringList());
    }

    // A process killed with rows still only in the log leaves the log beside the file. When the
    // file is then deleted, the fresh copy must not take that log for its own.
    void aFreshCopyTakesNoLogLeftByAnEarlierFile()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        const QString live = LiveDatabasePath();
        {
            Connection c;
            // With automatic checkpoints off, the new row stays in the "-wal" file and is not
            // moved into the database file.
            c.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            c.execute(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES ('left behind', 0)"));
            // The log is copied while the connection is still open, because SQLite checkpoints and
            // removes it when the last connection closes normally.
            QVERIFY(QFile::copy(live + QStringLiteral("-wal"), home.file(QStringLiteral("saved-wal"))));
        }
        // The connection is closed by now, so the file can be removed; then the saved log is put
        // back under its old name, which gives the state a killed process would leave.
        QVERIFY(QFile::remove(live));
        QVERIFY(QFile::copy(home.file(QStringLiteral("saved-wal")), live + QStringLiteral("-wal")));
        CheckDatabase();
        QCOMPARE(home.prompts().messageTexts(), QStringList());
        // If the old log were replayed into the new copy, the "left behind" row would show up
        // here, or the check below would report damage from mixed pages.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Folders")), 0);
        QCOMPARE(Connection().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    void theFileIsKeptInWriteAheadLogMode()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        QCOMPARE(Connection().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        // A live file made in the old rollback mode is switched over at its first use, rows kept.
        {
            Connection c;
            // SQLite can leave write-ahead mode only while no other connection has the file open,
            // so this is done on the single connection here. The block then closes it, and the
            // next connection starts from a file in rollback mode.
            c.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
            c.execute(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES ('kept', 0)"));
        }
        Connection c;
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT FolderName FROM Folders")).toString(), QStringLiteral("kept"));
    }

    // The program's NOCASE knows every letter, the sqlite3 tool's only ASCII ones: an index on a
    // NOCASE column would be ordered differently by the two, and one of them would find it broken.
    void noIndexOrdersTextWithoutLetterCase()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        Connection c;
        QStringList indexes;
        for (RecordSet rs(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")); !rs.eof();
             rs.moveNext())
            indexes << rs.text(QStringLiteral("name"));
        // The loop below proves nothing on an empty list, so there has to be at least one index.
        QVERIFY(!indexes.isEmpty());
        for (const QString &index : indexes)
            for (RecordSet rs(c, QStringLiteral("SELECT name, coll FROM pragma_index_xinfo(?) WHERE key = 1"), {index});
                 !rs.eof(); rs.moveNext())
                QVERIFY2(rs.text(QStringLiteral("coll")).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) != 0,
                         qPrintable(index + QLatin1Char('.') + rs.text(QStringLiteral("name"))));
    }

    void templateHoldsEveryTableEmpty()
    {
        TestProgramFolder home;
        home.createLiveDatabase();
        const QStringList tables{"ReportScheduler", "ReportParameter", "ReportHistory", "ReportBatch", "ReportBatchDtls",
                                 "ReportBatchPar", "ReportBatchHstry", "Folders", "tmpPar"};
        // The table name is joined to the statement because a name cannot be bound.
        for (const QString &table : tables)
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 0);
        // Every column the program's statements name.
        Connection c;
        // SQLite resolves column names when it prepares a statement, so a missing column raises an
        // error even though the tables hold no rows. The results themselves are not needed.
        c.execute(QStringLiteral(
            "SELECT ReportID, SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, ReportPath, "
            "ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, UserName, [Password], LoginReq FROM ReportScheduler"));
        c.execute(QStringLiteral("SELECT ReportID, ParName, ParValue FROM ReportParameter"));
        c.execute(QStringLiteral("SELECT ReportID, LastRun, Status, ErrMsg FROM ReportHistory"));
        c.execute(QStringLiteral("SELECT ReportID, ClientName, Recipients, Frequency, RunTime, StartDate, EndDate, Subject, "
                                 "Message, Destination, NextRunDate, BatchName, MailBatch FROM ReportBatch"));
        c.execute(QStringLiteral("SELECT DetailID, ReportID, ReportTitle, ReportPath, ReportFormat, UserName, Password FROM ReportBatchDtls"));
        c.execute(QStringLiteral("SELECT ParID, ReportID, DetailID, ParValue FROM ReportBatchPar"));
        c.execute(QStringLiteral("SELECT ReportID, LastRun, Success, ErrMsg FROM ReportBatchHstry"));
        c.execute(QStringLiteral("SELECT FolderID, FolderName, Parent FROM Folders"));
        c.execute(QStringLiteral("SELECT rptName, parName, parValue FROM tmpPar"));
        // A package id passed as quoted text is stored as a number.
        c.execute(QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle) VALUES (?, '1>x')"), {QStringLiteral("12")});
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportBatchDtls WHERE ReportID = ?"), {12}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
