/*
 * Calls the engine's free procedures directly and checks what they return, raise or leave behind
 * in globals, prompts, shell requests and settings. Tests that reach outside plain values first
 * build a TestProgramFolder, whose recorders take the place of the shell and the prompts: answers
 * are queued before the call, and what was asked is read afterwards. A slot with a partner ending
 * in _data runs once for each row that partner adds. Because results also travel through globals
 * such as g_ShellError and g_Desks, the order of calls inside a slot matters.
 */
#include "engine/conversions.h"
#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/prompting.h"
#include "engine/registry.h"
#include "engine/sharedprocedures.h"
#include "platform/desktopshell.h"
#include "platform/settingsstore.h"
#include "testprogramfolder.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace qb;
using qb::test::TestProgramFolder;

namespace {
// Anything with text() and setText(), as the editors' boxes are.
struct Box
{
    QString value;
    QString text() const { return value; }
    void setText(const QString &t) { value = t; }
};
} // namespace

class SharedProceduresTest : public QObject
{
    Q_OBJECT
private slots:
    void getField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delim");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("field");
        // Fields count from 1, so index 2 of "a;b;c" is "b".
        QTest::newRow("second of three") << "a;b;c" << ";" << 2 << "b";
        QTest::newRow("last of three") << "a;b;c" << ";" << 3 << "c";
        // An index beyond the last field falls back to the first one instead of giving an empty
        // text, so a caller cannot tell from the result that the field was absent.
        QTest::newRow("past the last starts again") << "a;b;c" << ";" << 4 << "a";
        // A closing delimiter opens one more field: "a;b;" has three, the third empty. Index 3
        // therefore gives an empty text, and only index 4 falls back to "a".
        QTest::newRow("empty field after the last delimiter") << "a;b;" << ";" << 3 << "";
        QTest::newRow("past the empty last field") << "a;b;" << ";" << 4 << "a";
        // Without a delimiter the whole text is the only field, and index 2 already falls back to
        // it.
        QTest::newRow("no delimiter in the text") << "abc" << ">" << 2 << "abc";
        // A delimiter in the first place does not end an empty first field; index 1 gives the
        // whole ";a", delimiter included.
        QTest::newRow("delimiter first runs to the end") << ";a" << ";" << 1 << ";a";
        QTest::newRow("empty text") << "" << ";" << 1 << "";
        // Indexes below 1 count as 1 and raise no error.
        QTest::newRow("index 0 is the first field") << "a;b" << ";" << 0 << "a";
        QTest::newRow("negative index is the first field") << "a;b" << ";" << -3 << "a";
        QTest::newRow("package report title") << "12>Sales" << ">" << 2 << "Sales";
    }
    void getField()
    {
        QFETCH(QString, text);
        QFETCH(QString, delim);
        QFETCH(int, index);
        QFETCH(QString, field);
        // The index goes before the delimiter here, unlike the order of the columns.
        QCOMPARE(GetField(text, index, delim), field);
    }

    void formatDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        // Month and day are padded to two digits, so 5 March becomes "03-05" and the texts sort in
        // date order.
        QTest::newRow("leading zeros") << QDate(2024, 3, 5) << "2024-03-05";
        QTest::newRow("wizard end date") << QDate(3000, 12, 31) << "3000-12-31";
    }
    void formatDate()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(FormatDate(date), text);
    }

    void stripQuotes()
    {
        QCOMPARE(StripQuotes(QStringLiteral("O'Brien's")), QStringLiteral("OBriens"));
        Box box{QStringLiteral("'a'b''")};
        // The form for a box hands its result back inside the box. The value 'a'b'' loses all four
        // quotes, the doubled pair at the end too, and leaves "ab".
        StripQuotes(box);
        QCOMPARE(box.value, QStringLiteral("ab"));
    }

    void conversions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number"); // -99999: type mismatch, 99999: overflow
        QTest::newRow("plain") << "15" << 15;
        QTest::newRow("blanks") << " 30 " << 30;
        QTest::newRow("negative") << "-5" << -5;
        // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, where rounding up would
        // make the first one 3.
        QTest::newRow("half to even down") << "2.5" << 2;
        QTest::newRow("half to even up") << "3.5" << 4;
        // The range is that of a signed 16-bit number: 32767 is the last value accepted, and 32768
        // in the next row overflows.
        QTest::newRow("largest") << "32767" << 32767;
        QTest::newRow("too large") << "32768" << 99999;
        QTest::newRow("word") << "fifteen" << -99999;
        // Empty text is a type mismatch and not a silent 0.
        QTest::newRow("empty") << "" << -99999;
        // A comma is refused outright, neither read as one and a half nor skipped to give 15.
        QTest::newRow("decimal comma is not the rule") << "1,5" << -99999;
    }
    void conversions()
    {
        QFETCH(QString, text);
        QFETCH(int, number);
        try {
            const int value = CInt(text);
            // If a row that expects an error converts after all, this comparison fails it, since
            // both markers lie outside the 16-bit range and no result can equal them.
            QCOMPARE(value, number);
        } catch (const EngineError &e) {
            // The overflow marker stands for error number 6, the mismatch marker for 13.
            QCOMPARE(e.number(), number == 99999 ? 6 : 13);
        }
    }

    void booleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: type mismatch
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("false lower case") << "false" << 0;
        QTest::newRow("FALSE") << "FALSE" << 0;
        // A number is true when it is not zero, so -1 counts as true just as 1 would.
        QTest::newRow("non-zero number") << "-1" << 1;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("word") << "yes" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void booleans()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        try {
            // The result becomes an int so that the column can hold a third state: a row marked -1
            // fails here if a value comes back, as a bool gives only 0 or 1.
            QCOMPARE(int(CBool(text)), value);
        } catch (const EngineError &e) {
            // An error is accepted only in the rows marked for it; a row that expects 0 or 1 fails
            // here.
            QCOMPARE(value, -1);
            QCOMPARE(e.number(), 13);
        }
    }

    void shellFailureTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Codes 0 and 8 share one text. Codes 1 and 25, at the end of the table, have no text of
        // their own and get the general one.
        QTest::newRow("0") << 0 << "Out of memory";
        QTest::newRow("2") << 2 << "File not found";
        QTest::newRow("3") << 3 << "Path not found";
        QTest::newRow("5") << 5 << "Path/file access error";
        QTest::newRow("8") << 8 << "Out of memory";
        QTest::newRow("11") << 11 << "The executable is invalid or corrupt";
        QTest::newRow("26") << 26 << "A sharing violation occured";
        QTest::newRow("27") << 27 << "This file does not have a valid association";
        QTest::newRow("28") << 28 << "The file could not be opened due to a time out. Please try again in a moment";
        QTest::newRow("29") << 29 << "The file could not be opened because the DDE transaction failed. Please try again in a moment.";
        QTest::newRow("30") << 30 << "The file could not be opened because the target application is busy. Please try again in a moment.";
        QTest::newRow("31") << 31 << "No application is associated with this file type.";
        QTest::newRow("32") << 32 << "The specified dynamic-link library was not found.";
        QTest::newRow("1") << 1 << "An error occurred occurred whilst trying to open or print the selected file.";
        QTest::newRow("25") << 25 << "An error occurred occurred whilst trying to open or print the selected file.";
    }
    void shellFailureTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        TestProgramFolder home;
        // The queued code is the recording shell's answer to the next request. ShellOpen has to
        // turn it into false and leave the matching text in g_ShellError.
        home.shell().queueCode(code);
        QVERIFY(!ShellOpen(QStringLiteral("/x/report.html"), 1, QString(), QString(), QStringLiteral("open")));
        QCOMPARE(g_ShellError, text);
    }

    void shellOpenPassesShowCommandOne()
    {
        TestProgramFolder home;
        // A successful call leaves the earlier text standing, so g_ShellError tells something only
        // after ShellOpen has returned false.
        g_ShellError = QStringLiteral("earlier failure");
        QVERIFY(ShellOpen(QStringLiteral("/x/report.html"), 3, QString(), QString(), QStringLiteral("open")));
        QCOMPARE(g_ShellError, QStringLiteral("earlier failure"));
        QCOMPARE(home.shell().requests().size(), 1);
        // The caller's 3 does not reach the shell: the report is requested with show command 1.
        QCOMPARE(home.shell().requests().first().showCmd, 1);
        QCOMPARE(home.shell().requests().first().verb, QStringLiteral("open"));
        QVERIFY(ShellOpen(QStringLiteral("/x/Tool.exe"), 3, QStringLiteral("-a"), QString(), QStringLiteral("open")));
        // The Tool.exe request goes out with 0, again not the 3 that was passed, and its parameter
        // arrives unchanged.
        QCOMPARE(home.shell().requests().last().showCmd, 0);
        QCOMPARE(home.shell().requests().last().params, QStringLiteral("-a"));
    }

    void shellOpenStartsOnlyTheProgramsOwnExecutable()
    {
        TestProgramFolder home;
        QVERIFY(ShellOpen(home.file(QStringLiteral("qbx")), 10, QString(), QString(), QStringLiteral("open")));
        // The same file by a roundabout path. The doubled slash and the step through Cache/.. have
        // to be folded away before the comparison, or this call would end up among the requests
        // instead of the starts.
        QVERIFY(ShellOpen(home.path() + QStringLiteral("//Cache/../qbx"), 10, QString(), QString(),
                          QStringLiteral("open")));
        QCOMPARE(home.shell().started().size(), 2);
        QCOMPARE(home.shell().started().first().program, home.file(QStringLiteral("qbx")));
        QVERIFY(home.shell().started().first().arguments.isEmpty());
        QVERIFY(home.shell().requests().isEmpty());

        // Any other file, also one named like a program, is a document for the desktop's opener.
        for (const QString &name : {QStringLiteral("qbx.htm"), QStringLiteral("output/qbx"), QStringLiteral("tool")})
            QVERIFY(ShellOpen(home.file(name), 3, QString(), QString(), QStringLiteral("open")));
        // The starts stay at two while the three other files become requests. Neither the name
        // alone (output/qbx) nor the folder alone (tool) makes a file the program's own.
        QCOMPARE(home.shell().started().size(), 2);
        QCOMPARE(home.shell().requests().size(), 3);

        // A start that is refused gives false and the same text as a missing file.
        home.shell().setStartSucceeds(false);
        QVERIFY(!ShellOpen(home.file(QStringLiteral("qbx")), 10, QString(), QString(), QStringLiteral("open")));
        QCOMPARE(g_ShellError, QStringLiteral("File not found"));
    }

    void shellOpenOfAMissingFileFails()
    {
        TestProgramFolder home;
        DesktopShell desktop;
        // The platform's own shell replaces the recorder, so the failure comes from the path
        // itself and not from a queued code.
        context().shell = &desktop;
        QVERIFY(!ShellOpen(home.file(QStringLiteral("missing.html")), 3, QString(), QString(), QStringLiteral("open")));
        QCOMPARE(g_ShellError, QStringLiteral("File not found"));
    }

    void showErrorUsesTheStandardBox()
    {
        TestProgramFolder home;
        ShowError(QStringLiteral("Disk full"), 61);
        QCOMPARE(home.prompts().shown().size(), 1);
        const auto &box = home.prompts().shown().first();
        // The number follows the message in square brackets, inside the text and not in the
        // caption.
        QCOMPARE(box.text, QStringLiteral("Quillbay encountred an error. Disk full [61]"));
        QCOMPARE(box.caption, QStringLiteral("Quillbay"));
        QCOMPARE(box.icon, MessageIcon::Exclamation);
        QCOMPARE(box.buttons, MessageButtons::OK);
        ShowError(QStringLiteral("x"), EngineError::Unspecified);
        // The unspecified error is printed as a signed decimal, minus sign included.
        QCOMPARE(home.prompts().messageTexts().last(), QStringLiteral("Quillbay encountred an error. x [-2147467259]"));
    }

    void setBusyReachesTheActiveDeskList()
    {
        TestProgramFolder home;
        QObject desk;
        // Declared after its parent, the list is destroyed first and takes itself off the desk. In
        // the other order the desk would delete an object that lives on the stack.
        QObject list(&desk);
        list.setObjectName(QStringLiteral("lsvDesk"));
        // Desks count from 1 and entry 0 stays null, so g_CurDesk = 1 picks the second entry. The
        // list is then found by its object name, which must be exactly "lsvDesk".
        g_Desks = {QPointer<QObject>(), QPointer<QObject>(&desk)};
        g_DeskCount = 1;
        g_CurDesk = 1;
        SetBusy(true);
        QVERIFY(home.busy().screenBusy());
        QVERIFY(home.busy().widgetBusy());
        QCOMPARE(home.busy().lastWidget(), &list);
        SetBusy(false);
        QVERIFY(!home.busy().screenBusy());
        QVERIFY(!home.busy().widgetBusy());

        // With the history desk current, the screen still turns busy but no widget does: the count
        // of widget changes stands still, and no error box appears.
        g_CurDesk = HistoryDeskIndex;
        const int widgetChanges = home.busy().widgetChanges();
        SetBusy(true);
        QVERIFY(home.busy().screenBusy());
        QCOMPARE(home.busy().widgetChanges(), widgetChanges);
        QCOMPARE(home.prompts().shown().size(), 0);
    }

    void pauseWaitsWholeSeconds()
    {
        TestProgramFolder home;
        SystemClock clock;
        // This test measures real time, so the folder's own clock gives way to the system's.
        context().clock = &clock;
        QElapsedTimer timer;
        timer.start();
        Pause(0);
        QVERIFY(timer.elapsed() < 100);
        timer.restart();
        Pause(1);
        // Only the upper bound is checked, so a wait that ends a little before a full second
        // passes too.
        QVERIFY2(timer.elapsed() <= 1100, qPrintable(QString::number(timer.elapsed())));
        // A clock that stands still does not hold the wait for ever.
        context().clock = &home.clock();
        timer.restart();
        Pause(1);
        // The clock gives no progress here, yet the wait ends after about one second, so something
        // other than that clock must limit it.
        QVERIFY(timer.elapsed() >= 900 && timer.elapsed() <= 1500);
    }

    void browseForFolderGivesThePickOrNothing()
    {
        TestProgramFolder home;
        home.prompts().queueFolder(QStringLiteral("/srv/reports"));
        QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Choose a folder")), QStringLiteral("/srv/reports"));
        // One folder was queued for two calls; the second finds nothing and counts as cancelled,
        // which gives an empty text.
        QCOMPARE(BrowseForFolder(nullptr, QStringLiteral("Choose a folder")), QString());
        QCOMPARE(home.prompts().shown().first().caption, QStringLiteral("Choose a folder"));
    }

    void promptsGoThroughTheContext()
    {
        TestProgramFolder home;
        home.prompts().queueAnswer(MessageAnswer::Yes);
        QCOMPARE(MsgBox(QStringLiteral("Delete it?"), MessageButtons::YesNo), MessageAnswer::Yes);
        // The queued Yes served the first question only. With nothing queued, this one is answered
        // No.
        QCOMPARE(MsgBox(QStringLiteral("Delete that too?"), MessageButtons::YesNo), MessageAnswer::No);
        home.prompts().queueInput(QStringLiteral("New name"));
        QCOMPARE(InputBox(QStringLiteral("Name:")), std::optional<QString>(QStringLiteral("New name")));
        // A cancelled input gives no value at all, which a caller can tell from an empty text that
        // was entered.
        QCOMPARE(InputBox(QStringLiteral("Name:")), std::nullopt);
        home.prompts().queueChoice(QStringList{QStringLiteral("Ann")});
        QCOMPARE(ChooseNames(QStringLiteral("Address Book"), {QStringLiteral("Ann"), QStringLiteral("Bob")}),
                 std::optional<QStringList>(QStringList{QStringLiteral("Ann")}));
        QCOMPARE(ChooseFile(QStringLiteral("Open"), QStringLiteral("/srv"), QStringLiteral("Reports (*.rpt)")), QString());
        const auto &shown = home.prompts().shown();
        // The entries stand in the order of the calls: 0 and 1 are the questions, 2 and 3 the
        // inputs, 4 the names and 5 the file.
        QCOMPARE(shown.size(), 6);
        QCOMPARE(shown[0].caption, QStringLiteral("Quillbay"));
        QCOMPARE(shown[0].text, QStringLiteral("Delete it?"));
        QCOMPARE(shown[4].names, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
        QCOMPARE(shown[5].proposed, QStringLiteral("/srv"));
    }

    void registryProcedures()
    {
        TestProgramFolder home;
        const QString key = QStringLiteral("Software\\Marrowfield\\Quillbay");
        // Nothing is stored yet, so the default passed as the last argument comes back.
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Poll"), QStringLiteral("15")), QStringLiteral("15"));
        CreateKey(HKEY_LOCAL_MACHINE, key + QLatin1String("\\Sub\\Deeper"));
        // A second store opened on the same path must see the new key. One call creates the nested
        // path, although Sub was not there before.
        QVERIFY(SettingsStore(SettingsStorePath()).keyExists(RegistryKeyPath(HKEY_LOCAL_MACHINE, key + QLatin1String("\\Sub\\Deeper"))));
        // Creating keys adds no values, so Poll still reads as its default.
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Poll"), QStringLiteral("15")), QStringLiteral("15"));
        WriteRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Poll"), QStringLiteral("45"));
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Poll"), QStringLiteral("15")), QStringLiteral("45"));
        WriteRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Empty"), QString());
        // A stored empty text is a value of its own; the default "d" stands in only for an absent
        // one.
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Empty"), QStringLiteral("d")), QString());
        // A text another tool stored with its terminating NUL ends before it.
        WriteRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Nul"), QStringLiteral("abc") + QChar(u'\0') + QStringLiteral("junk"));
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Nul"), QString()), QStringLiteral("abc"));
        // An unknown root neither reads nor writes anything, and says nothing.
        WriteRegString(0x1234u, key, QStringLiteral("Poll"), QStringLiteral("99"));
        QCOMPARE(ReadRegString(0x1234u, key, QStringLiteral("Poll"), QStringLiteral("d")), QStringLiteral("d"));
        // The 99 written under the unknown root did not land here: the known root keeps its 45.
        QCOMPARE(ReadRegString(HKEY_LOCAL_MACHINE, key, QStringLiteral("Poll"), QStringLiteral("15")), QStringLiteral("45"));
        QCOMPARE(home.prompts().shown().size(), 0);
    }
};

// A QCoreApplication is enough, as no test opens a real window. The include below is needed
// because a class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(SharedProceduresTest)
#include "tst_sharedprocedures.moc"
