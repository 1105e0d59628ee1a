/*
 * Runs the desk window's commands against a live database and compares what they leave behind:
 * list items, stored rows, boxes shown and calls to the host. A test that needs a window builds
 * its own Desktop, whose two starting folders are the baseline for the row counts. Answers to
 * boxes are queued before the command runs, because the command asks for them while it is running.
 * Afterwards the test reads the database again rather than relying on the list, so a change that
 * reaches just one of the two is noticed.
 */
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskitemevents.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/deskrename.h"
#include "desktop/commands/detailsviews.h"
#include "deskrows.h"
#include "engine/programfolder.h"
#include "engine/registry.h"
#include "engine/sharedprocedures.h"
#include "commanddesk.h"

#include <QtTest>

#include <optional>

using namespace qb;

namespace {

// %1 takes the name as it stands after the apostrophes are removed, not as typed: "Sales'" is
// reported as 'Sales'.
const QString NameTaken = QStringLiteral("The name '%1' already exists in the system. Please specify a new name.");
// Expected for an empty name, for blanks, and for a name that is empty once its apostrophes are
// gone.
const QString NameMissing = QStringLiteral("You must provide a name for this object");

// A live database with folders, schedules and a package, and a desk window on the root listing
// them as loading and a tree click would.
struct Desktop
{
    // The order of these members matters: db is built from fx and desk from host, so fx and host
    // must be declared above them. Destruction runs the other way round, which takes the window
    // down before the things it uses.
    test::WindowTestFolder fx;
    DeskRows db{fx};
    RecordingDeskHost host;
    // Folder id "0" is the root, the same number AddFolderItems gets below. Tests that need
    // another place call setFolderId and setCaption afterwards, and set both, since commands look
    // at the caption too.
    CommandDesk desk{host, QStringLiteral("0")};
    // Ids as the database gave them. Tests build item keys and expected Parent values from these
    // instead of assuming fixed numbers.
    int sales = 0;
    int archive = 0;

    // Sales lies in the root and Archive inside Sales. Sales has to be stored first, because its
    // id is the parent of Archive. The list stays empty until a test fills it, so tests without
    // listRoot can expect a count of 0 or 1.
    Desktop()
    {
        sales = db.folderRow(QStringLiteral("Sales"));
        archive = db.folderRow(QStringLiteral("Archive"), sales);
    }
    KeyedItemList &list() { return *desk.list(); }
    // Fills the list in the order schedules, folders, packages, which is also the order texts()
    // returns. Archive does not appear, as its parent is Sales and not the root.
    void listRoot()
    {
        list().clear();
        // A schedule refers to its folder by name while a folder refers to its parent by number,
        // hence the name here and the 0 in the next call.
        AddScheduleItems(list(), DesktopName);
        AddFolderItems(list(), 0);
        AddPackageItems(list());
    }
    // Item texts in the order of the list's keys, so a comparison with this checks the order as
    // well as the content.
    QStringList texts()
    {
        QStringList out;
        for (const QString &key : list().keys())
            out << list().text(key);
        return out;
    }
};

} // namespace

// Qt Test runs the private slots one by one. A slot whose name ends in _data is not a test itself:
// it supplies the rows for the slot of the same name, which then runs once for each row and reads
// the columns with QFETCH.
class DeskCommandsTest : public QObject
{
    Q_OBJECT
private slots:
    // Every reader of a package key takes the ReportID from its second field at ":", whatever the
    // package is called.
    void packageKeysKeepTheirIdWhateverTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Month end");
        QTest::newRow("colon") << QStringLiteral("Q1: Sales");
        QTest::newRow("colons and prefix") << QStringLiteral("Package - A:B:C");
    }
    void packageKeysKeepTheirIdWhateverTheName()
    {
        QFETCH(QString, name);
        // The key is made from the id alone, so a colon in the package's name cannot move the
        // second field.
        const QString key = PackageItemKey(42);
        QCOMPARE(GetField(key, 2, QChar(u':')), QStringLiteral("42"));
        QCOMPARE(PackageIdOfKey(key), 42);
        // A folder's key does contain the name. The extra '^' makes the name hold the separator
        // itself: for "Month end^" with id 7 the reader must still return 7, so it cannot simply
        // cut at the first '^'.
        QCOMPARE(FolderIdOfKey(FolderItemKey(name + u'^', 7)), 7);
        // The report's text is part of this key, so with "1>Q1: Sales" the key holds further
        // colons and the id must still come out as 17. The details key in the next line takes no
        // text at all.
        QCOMPARE(DetailIdOfKey(PackageReportItemKey(17, QStringLiteral("1>") + name)), 17);
        QCOMPARE(DetailIdOfKey(PackageReportDetailsItemKey(17)), 17);
    }

    void newFolder_data()
    {
        // An optional keeps two answers apart: no value means the box was cancelled, which ends
        // quietly, while an empty string means it was confirmed with nothing typed, which brings
        // the NameMissing message.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("stored"); // the new folder's name, empty: nothing stored
        QTest::addColumn<QString>("message");
        QTest::newRow("stored") << std::optional<QString>(QStringLiteral("Regions")) << QStringLiteral("Regions")
                                << QString();
        // The apostrophe is dropped and the rest kept, so O'Neil is stored as ONeil without any
        // message.
        QTest::newRow("apostrophe removed")
            << std::optional<QString>(QStringLiteral("O'Neil")) << QStringLiteral("ONeil") << QString();
        QTest::newRow("cancelled") << std::optional<QString>() << QString() << QString();
        QTest::newRow("empty") << std::optional<QString>(QString()) << QString() << NameMissing;
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  ")) << QString() << NameMissing;
        // Shows the order of the steps: the apostrophes go first and the check for an empty name
        // follows. The other way round, '' would pass the check and be stored as an empty name.
        QTest::newRow("only apostrophes") << std::optional<QString>(QStringLiteral("''")) << QString() << NameMissing;
        // The stored folder is Archive, so the refusal depends on a comparison that ignores case.
        // The message repeats the letters as typed.
        QTest::newRow("taken anywhere, any case") << std::optional<QString>(QStringLiteral("ARCHIVE")) << QString()
                                                  << NameTaken.arg(QStringLiteral("ARCHIVE"));
        // No row in Folders bears the root's name, so a look at the table alone would let this
        // through. The name has to be refused separately, again whatever its case.
        QTest::newRow("the root's name") << std::optional<QString>(QStringLiteral("desktop")) << QString()
                                         << NameTaken.arg(QStringLiteral("desktop"));
    }
    void newFolder()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        Desktop d;
        // The window lists Sales; another window opened a package since, so the shared value
        // names no folder.
        d.desk.setFolderId(QString::number(d.sales));
        d.desk.setCaption(QStringLiteral("Sales"));
        g_CurFolderID = QStringLiteral("999");
        // Must come before ComAction, which asks for the name before it returns.
        d.fx.prompts().queueInput(answer);
        d.desk.ComAction(DeskActNewFolder);

        // shown() records the input box along with the message boxes, and messageTexts() just the
        // latter. That is why a stored folder has an entry here but an empty list of messages.
        QCOMPARE(d.fx.prompts().shown().first().text, QStringLiteral("Please provide a name for the folder"));
        QCOMPARE(d.fx.prompts().shown().first().caption, QStringLiteral("Quillbay"));
        QCOMPARE(d.fx.prompts().messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        // Sorted by id, so a folder added by the command is the last row, after Sales and Archive.
        const QStringList folders =
            d.db.rows(QStringLiteral("SELECT FolderName, Parent FROM Folders ORDER BY FolderID"));
        // Nothing was listed beforehand, so an item in the list would be one the command had added
        // in spite of the refusal.
        if (stored.isEmpty()) {
            QCOMPARE(folders.size(), 2);
            QCOMPARE(d.list().count(), 0);
        } else {
            // Columns of a row are joined with '|', so with Sales as id 1 this expects
            // "Regions|1". A Parent of 999 would mean the command had used the shared
            // g_CurFolderID instead of the window's own folder.
            QCOMPARE(folders.last(), stored + u'|' + QString::number(d.sales));
            // The highest id belongs to the row just added. It is needed for the key, since the
            // new item must carry the same key a reload would give it.
            const int id = d.db.rows(QStringLiteral("SELECT MAX(FolderID) FROM Folders")).first().toInt();
            QCOMPARE(d.list().keys(), QStringList{FolderItemKey(stored, id)});
            QCOMPARE(d.list().text(d.list().keys().first()), stored);
        }
        QVERIFY(!d.fx.busy().screenBusy());
    }

    void newFolderAsksNothingWhileANewFolderItemWaitsOrInAPackageWindow()
    {
        Desktop d;
        // This item exists in the list but not in the table, and while it waits for its name the
        // command must not start a second folder.
        AddNewFolderItem(d.desk, QStringLiteral("New Folder100"));
        d.desk.ComAction(DeskActNewFolder);
        // Removes the waiting item, so that the next call is stopped by the package window alone
        // and not by the first reason again.
        d.desk.list()->clear();
        d.desk.setFolderId(QStringLiteral("999"));
        // The "Package - " prefix of the caption marks a package window. Its folder id of 999
        // matches no row in Folders.
        d.desk.setCaption(QStringLiteral("Package - Month end"));
        d.desk.ComAction(DeskActNewFolder);
        // One check for both calls: neither of them may have shown even the input box.
        QVERIFY(d.fx.prompts().shown().isEmpty());
        QCOMPARE(d.db.rows(QStringLiteral("SELECT COUNT(*) FROM Folders")), QStringList{"2"});
    }

    // The folder pop-up's item made twice within one second, and Esc taking both away.
    void newFolderItemsMadeWithinOneSecondAreBothListed()
    {
        Desktop d;
        d.listRoot();
        AddNewFolderItem(d.desk, QStringLiteral("New Folder1500000000"));
        // Same text and same digits as the call above, so the second item needs a key of its own
        // to be listed beside the first. The digits do not reach the label: both read "New
        // Folder".
        AddNewFolderItem(d.desk, QStringLiteral("New Folder1500000000"));
        QCOMPARE(d.texts(), (QStringList{"Sales", "New Folder", "New Folder"}));
        QCOMPARE(d.list().icon(d.list().keys().last()), DeskWindow::DeskIconFolder);
        // Takes away unsaved items alone. Sales remains, and the folder count afterwards shows
        // that no row had been written for either item.
        RemoveNewFolderItems(d.list());
        QCOMPARE(d.texts(), QStringList{"Sales"});
        QCOMPARE(d.db.rows(QStringLiteral("SELECT COUNT(*) FROM Folders")), QStringList{"2"});
    }

    void deleteFolder_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        // This column and the next hold what must remain, sorted by name. With Yes only the
        // schedule outside Sales is left; with No all four folders and all four schedules are.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("schedules");
        QTest::newRow("yes") << MessageAnswer::Yes << QStringList{} << QStringList{"Root report"};
        QTest::newRow("no") << MessageAnswer::No << QStringList{"Archive", "Deep", "North", "Sales"}
                            << QStringList{"Monthly", "N1", "Root report", "Weekly"};
    }
    // A folder's delete takes its sub-folders at every level and the schedules filed in any of
    // them, whatever letters their folder's name is stored in; No changes nothing.
    void deleteFolder()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, schedules);
        Desktop d;
        // Builds three levels, Sales > North > Deep, with Archive beside North. A delete that went
        // just one level down would leave Deep behind.
        const int north = d.db.folderRow(QStringLiteral("North"), d.sales);
        d.db.folderRow(QStringLiteral("Deep"), north);
        d.db.schedule(QStringLiteral("Monthly"), QStringLiteral("Sales"));
        // Filed under "sales" although the folder is stored as "Sales". A comparison by exact
        // letters would leave this schedule without a folder.
        d.db.schedule(QStringLiteral("Weekly"), QStringLiteral("sales"));
        d.db.schedule(QStringLiteral("N1"), QStringLiteral("North"));
        d.db.schedule(QStringLiteral("Root report"));
        d.listRoot();
        // The key needs both the name and the id, and the item must be in the list already, so
        // this follows listRoot.
        d.list().select(FolderItemKey(QStringLiteral("Sales"), d.sales));
        d.fx.prompts().queueAnswer(answer);
        d.desk.ComAction(DeskActDelete);

        QCOMPARE(d.fx.prompts().messageTexts(), QStringList{"Delete the 'Sales' folder and all its contents?"});
        QCOMPARE(d.fx.prompts().shown().first().buttons, MessageButtons::YesNo);
        QCOMPARE(d.fx.prompts().shown().first().icon, MessageIcon::None);
        QCOMPARE(d.db.rows(QStringLiteral("SELECT FolderName FROM Folders ORDER BY FolderName")), folders);
        QCOMPARE(d.db.rows(QStringLiteral("SELECT ReportTitle FROM ReportScheduler ORDER BY ReportTitle")), schedules);
        // True on both sides for No, false on both for Yes: the item leaves the list exactly when
        // the rows are deleted.
        QCOMPARE(d.texts().contains(QStringLiteral("Sales")), answer != MessageAnswer::Yes);
    }

    // An unsaved item has no row, even where a stored folder bears its text.
    void deletingAnUnsavedNewFolderItemChangesNoRow()
    {
        Desktop d;
        // Bears the very text the unsaved item shows, so a delete that looked the folder up by its
        // label would remove this row.
        d.db.folderRow(QStringLiteral("New Folder"));
        AddNewFolderItem(d.desk, QStringLiteral("New Folder1500000000"));
        d.fx.prompts().queueAnswer(MessageAnswer::Yes);
        d.desk.ComAction(DeskActDelete);
        // The list was empty before, so a count of 0 means that the unsaved item itself is gone.
        QCOMPARE(d.list().count(), 0);
        QCOMPARE(d.db.rows(QStringLiteral("SELECT FolderName FROM Folders ORDER BY FolderID")),
                 (QStringList{"Sales", "Archive", "New Folder"}));
    }

    // Two schedules of one folder may share a title: the one selected is the one deleted.
    void deleteScheduleGoesByTheIdOfTheSelectedItem()
    {
        Desktop d;
        const int first = d.db.schedule(QStringLiteral("Monthly"));
        const int second = d.db.schedule(QStringLiteral("Monthly"));
        // Hangs a parameter on the second schedule, to see that its dependent rows are deleted
        // together with it.
        d.db.add(
            QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'Region', 'North')"),
            {second});
        d.listRoot();
        d.list().select(ScheduleItemKey(second));
        // No comes first and must leave both rows. The selection has to survive it too, as the
        // second delete runs without selecting again.
        d.fx.prompts().queueAnswer(MessageAnswer::No);
        d.desk.ComAction(DeskActDelete);
        QCOMPARE(d.db.rows(QStringLiteral("SELECT COUNT(*) FROM ReportScheduler")), QStringList{"2"});
        d.fx.prompts().queueAnswer(MessageAnswer::Yes);
        d.desk.ComAction(DeskActDelete);
        // The question is the same in both rounds and names just the title, which fits either
        // schedule. Which one was deleted can be seen from the remaining id alone.
        QCOMPARE(d.fx.prompts().messageTexts(), QStringList(2, QStringLiteral("Delete the 'Monthly' report?")));
        QCOMPARE(d.db.rows(QStringLiteral("SELECT ReportID FROM ReportScheduler")),
                 QStringList{QString::number(first)});
        QCOMPARE(d.db.rows(QStringLiteral("SELECT COUNT(*) FROM ReportParameter")), QStringList{"0"});
        QVERIFY(!d.list().contains(ScheduleItemKey(second)));
        QVERIFY(d.list().contains(ScheduleItemKey(first)));
    }

    // A package's and a package report's Preview and Delete run the package commands themselves;
    // only the schedule's preview goes to the main window.
    void previewAndDeleteFollowTheSelectedKind_data()
    {
        // The kind is the item's icon value, used by the test both to add items and to find the
        // key to select. 0 stands for no selection.
        QTest::addColumn<int>("kind");
        // %1 is filled in by the test, because the id of the schedule does not exist yet when
        // these rows are made.
        QTest::addColumn<QString>("previewCall");
        QTest::addColumn<QString>("previewBox"); // the start of the box the preview shows
        QTest::addColumn<QString>("deleteQuestion");
        const QString scheduleQuestion = QStringLiteral("Delete the 'Monthly' report?");
        const QString folderQuestion = QStringLiteral("Delete the 'Sales' folder and all its contents?");
        QTest::newRow("nothing selected") << 0 << QString() << QString() << QString();
        QTest::newRow("schedule") << int(DeskWindow::DeskIconSchedule) << QStringLiteral("preview %1") << QString()
                                  << scheduleQuestion;
        QTest::newRow("folder") << int(DeskWindow::DeskIconFolder) << QString() << QString() << folderQuestion;
        QTest::newRow("package") << int(DeskWindow::DeskIconPackage) << QString() << QString()
                                 << QStringLiteral("Delete the current batch? All scheduled reports will be deleted.");
        // Its report file is not there: the package report preview's standard error box.
        QTest::newRow("report of a package")
            << int(DeskWindow::DeskIconPackageReport) << QString() << QStringLiteral("Quillbay encountred an error. ")
            << QStringLiteral("Remove the current report from the batch?");
    }
    void previewAndDeleteFollowTheSelectedKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, previewCall);
        QFETCH(QString, previewBox);
        QFETCH(QString, deleteQuestion);
        Desktop d;
        d.db.schedule(QStringLiteral("Monthly"));
        // Shares its title with the schedule before it, so the preview call must carry the id of
        // the selected item to be right.
        const int second = d.db.schedule(QStringLiteral("Monthly"));
        const int package = d.db.package(QStringLiteral("Month end"));
        const int report = d.db.packageReport(package, QStringLiteral("1>Sales"), QStringLiteral("/reports/gone.rpt"));
        d.listRoot();
        // Loading the root lists packages but not the reports inside them, so this item is added
        // by hand with the key of its stored row.
        d.list().addItem(PackageReportItemKey(report, QStringLiteral("1>Sales")), QStringLiteral("1>Sales"),
                         DeskWindow::DeskIconPackageReport);
        // A kind without an entry here gives an empty key from value(), which is how the first row
        // ends up with nothing selected.
        const QHash<int, QString> keys{
            {DeskWindow::DeskIconSchedule, ScheduleItemKey(second)},
            {DeskWindow::DeskIconFolder, FolderItemKey(QStringLiteral("Sales"), d.sales)},
            {DeskWindow::DeskIconPackage, PackageItemKey(package)},
            {DeskWindow::DeskIconPackageReport, PackageReportItemKey(report, QStringLiteral("1>Sales"))}};
        d.list().select(keys.value(kind));
        d.desk.ComAction(DeskActPreview);
        if (previewCall.contains(QLatin1String("%1")))
            previewCall = previewCall.arg(second);
        QCOMPARE(d.host.calls, previewCall.isEmpty() ? QStringList() : QStringList{previewCall});
        // Kept for the second half: the recorder goes on collecting, so the delete's question has
        // to be cut out from behind these. For a package's report there is one box, and mid(1)
        // leaves just the question.
        const QStringList previewBoxes = d.fx.prompts().messageTexts();
        QCOMPARE(previewBoxes.size(), previewBox.isEmpty() ? 0 : 1);
        if (!previewBox.isEmpty())
            QVERIFY2(previewBoxes.first().startsWith(previewBox), qPrintable(previewBoxes.first()));
        // Emptied so that the check after the delete sees no call left over from the preview.
        d.host.calls.clear();
        // No ends the delete at its question, which is all this test looks at. With nothing
        // selected no question is expected.
        d.fx.prompts().queueAnswer(MessageAnswer::No);
        d.desk.ComAction(DeskActDelete);
        QVERIFY(d.host.calls.isEmpty());
        QCOMPARE(d.fx.prompts().messageTexts().mid(previewBoxes.size()),
                 deleteQuestion.isEmpty() ? QStringList() : QStringList{deleteQuestion});
        QVERIFY(!d.fx.busy().screenBusy());
    }

    void comActionCodes_data()
    {
        // Codes are given as numbers and not as the DeskAct names, so a change in the numbering
        // makes these rows fail.
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        QTest::newRow("New Report") << 3 << QStringList{"scheduleWizard"} << none;
        QTest::newRow("New Package") << 4 << QStringList{"packageWizard"} << none;
        // Separators have codes of their own in the numbering and do nothing, just like the
        // unknown code 99.
        QTest::newRow("first separator") << 5 << none << none;
        QTest::newRow("second separator") << 8 << none << none;
        QTest::newRow("History") << 9 << QStringList{"history"} << none;
        // The Design command itself: with nothing selected, after its notice, the error box.
        QTest::newRow("Design") << 10 << none
                                << QStringList{"Remember to refresh the report for changes to be carried through",
                                               "Quillbay encountred an error. Either BOF or EOF is True, or the current "
                                               "record has been deleted. Requested operation requires a current "
                                               "record. [3021]"};
        QTest::newRow("Options") << 11 << QStringList{"options"} << none;
        QTest::newRow("Help") << 12 << QStringList{"help"} << none;
        QTest::newRow("unknown") << 99 << none << none;
    }
    void comActionCodes()
    {
        QFETCH(int, code);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, messages);
        Desktop d;
        d.desk.ComAction(code);
        QCOMPARE(d.host.calls, calls);
        QCOMPARE(d.fx.prompts().messageTexts(), messages);
        // Looks at the first box alone, which for Design is the notice. The error box comes after
        // it.
        if (!messages.isEmpty())
            QCOMPARE(d.fx.prompts().shown().first().icon, MessageIcon::Information);
        // Two changes are busy and back again, and they are expected for separators and unknown
        // codes as well. The next line checks that the last change was the one back, so a command
        // that fails may not leave the screen busy.
        QCOMPARE(d.fx.busy().screenChanges(), 2);
        QVERIFY(!d.fx.busy().screenBusy());
    }

    void rename_data()
    {
        QTest::addColumn<QString>("item"); // "folder", "schedule", "package", "unsaved"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the item's text afterwards
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("editAgain");
        QTest::addColumn<QStringList>("rows"); // folders, then schedules (title|parent), then packages
        // The stored state before the edit, in the order the test reads it: folders by id,
        // schedules by id, then the package.
        const QStringList unchanged{"Sales", "Archive", "Monthly|Sales", "Monthly|Sales", "Month end"};
        // Schedules keep the name of their folder as text, so renaming Sales has to rewrite the
        // Parent of both, or they would no longer belong to any folder.
        QTest::newRow("folder, its schedules follow")
            << "folder"
            << "Revenue"
            << "Revenue" << QString() << false
            << QStringList{"Revenue", "Archive", "Monthly|Revenue", "Monthly|Revenue", "Month end"};
        // Refused although the case differs from Archive. The old label comes back and the edit
        // opens again, so the user can type another name.
        QTest::newRow("folder to another folder's name")
            << "folder"
            << "archive"
            << "Sales" << NameTaken.arg(QStringLiteral("archive")) << true << unchanged;
        // Without its apostrophe the typed text is the folder's own name, and that counts as
        // taken. Typing plain Sales, as in the "same name" row, passes without a message.
        QTest::newRow("folder to its own name and an apostrophe")
            << "folder"
            << "Sales'"
            << "Sales" << NameTaken.arg(QStringLiteral("Sales")) << true << unchanged;
        // An edit left with Esc arrives as an empty text. It brings the message but does not open
        // the edit again.
        QTest::newRow("ended with Esc") << "folder"
                                        << ""
                                        << "Sales" << NameMissing << false << unchanged;
        QTest::newRow("only apostrophes") << "folder"
                                          << "''"
                                          << "Sales" << NameMissing << false << unchanged;
        QTest::newRow("same name") << "folder"
                                   << "Sales"
                                   << "Sales" << QString() << false << unchanged;
        // Both schedules are called Monthly in the same folder, so the row must be found by id.
        // The first one keeps its title.
        QTest::newRow("schedule sharing its title")
            << "schedule"
            << "Monthly (North)"
            << "Monthly (North)" << QString() << false
            << QStringList{"Sales", "Archive", "Monthly|Sales", "Monthly (North)|Sales", "Month end"};
        QTest::newRow("schedule, apostrophe removed")
            << "schedule"
            << "Bob's"
            << "Bobs" << QString() << false
            << QStringList{"Sales", "Archive", "Monthly|Sales", "Bobs|Sales", "Month end"};
        // The new text stays in the list alone: the name stored in ReportBatch is still "Month
        // end" afterwards.
        QTest::newRow("package: only the list") << "package"
                                                << "Year end"
                                                << "Year end" << QString() << false << unchanged;
        // Naming the item is what creates its row. It comes third by id, after Sales and Archive,
        // and gets the window's folder as its parent.
        QTest::newRow("unsaved item is stored where the window is")
            << "unsaved"
            << "Regions"
            << "Regions" << QString() << false
            << QStringList{"Sales", "Archive", "Regions", "Monthly|Sales", "Monthly|Sales", "Month end"};
        // Nothing is stored, and the item keeps its provisional text while the edit opens again.
        QTest::newRow("unsaved item, name taken")
            << "unsaved"
            << "Sales"
            << "New Folder" << NameTaken.arg(QStringLiteral("Sales")) << true << unchanged;
    }
    void rename()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        QFETCH(bool, editAgain);
        QFETCH(QStringList, rows);
        Desktop d;
        d.db.schedule(QStringLiteral("Monthly"), QStringLiteral("Sales"));
        const int second = d.db.schedule(QStringLiteral("Monthly"), QStringLiteral("Sales"));
        const int package = d.db.package(QStringLiteral("Month end"));
        // The window is in Sales, while the folders listed below are those of the root. All kinds
        // of item thus stand in one list, and a new folder still has Sales as its parent.
        d.desk.setFolderId(QString::number(d.sales));
        d.desk.setCaption(QStringLiteral("Sales"));
        AddScheduleItems(d.list(), QStringLiteral("Sales"));
        AddFolderItems(d.list(), 0);
        AddPackageItems(d.list());
        AddNewFolderItem(d.desk, QStringLiteral("New Folder1"));
        // Saved items are found by keys built from their ids. The unsaved one has no id, and its
        // key is the full text it was made with, digits included.
        const QHash<QString, QString> keys{{"folder", FolderItemKey(QStringLiteral("Sales"), d.sales)},
                                           {"schedule", ScheduleItemKey(second)},
                                           {"package", PackageItemKey(package)},
                                           {"unsaved", QStringLiteral("New Folder1")}};

        // The handler answers through this struct: it puts the text to show into newString and
        // sets editAgain to open the edit again. Storing an unsaved item gives it a folder key, so
        // the old key may be gone from the list afterwards; hence the check before setText.
        KeyedItemList::LabelEdit edit{keys.value(item), typed, false};
        AfterLabelEdit(d.desk, edit);
        // What the list does with the handler's answer.
        if (d.list().contains(edit.key))
            d.list().setText(edit.key, edit.newString);

        QStringList texts = d.texts();
        QVERIFY2(texts.contains(shown), qPrintable(texts.join(u',')));
        QCOMPARE(d.fx.prompts().messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(edit.editAgain, editAgain);
        // Put together in the same order as the rows column, so one comparison also shows that the
        // other tables were left alone.
        QStringList stored = d.db.rows(QStringLiteral("SELECT FolderName FROM Folders ORDER BY FolderID"));
        stored << d.db.rows(QStringLiteral("SELECT ReportTitle, Parent FROM ReportScheduler ORDER BY ReportID"));
        stored << d.db.rows(QStringLiteral("SELECT BatchName FROM ReportBatch"));
        QCOMPARE(stored, rows);
        // A newly stored folder needs two more checks: its parent, and that the item now has the
        // key of a saved folder. From a row such as "3|1", section 1 is the parent and section 0
        // the id used in the key.
        if (item == QLatin1String("unsaved") && !editAgain) {
            const QStringList regions =
                d.db.rows(QStringLiteral("SELECT FolderID, Parent FROM Folders WHERE FolderName = 'Regions'"));
            QCOMPARE(regions.first().section(u'|', 1), QString::number(d.sales));
            QVERIFY(d.list().contains(
                FolderItemKey(QStringLiteral("Regions"), regions.first().section(u'|', 0, 0).toInt())));
        }
    }

    void popupByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("deleteCaption");
        // Packages and their reports share the menu mnubtchPop2. What is shown for one is hidden
        // for the other, so both lists are given each time: a menu left from the last item would
        // otherwise keep wrong entries.
        const QStringList reportItems{"mnubtcRun", "mnubtcOutput", "mnuhash99", "mnubtcPar"};
        QTest::newRow("folder") << int(DeskWindow::DeskIconFolder) << "mnuDeskFld" << QStringList() << QStringList()
                                << QString();
        QTest::newRow("schedule") << int(DeskWindow::DeskIconSchedule) << "mnuDeskRpt" << QStringList() << QStringList()
                                  << QString();
        QTest::newRow("report of a package") << int(DeskWindow::DeskIconPackageReport) << "mnubtchPop2" << reportItems
                                             << QStringList{"mnubtcExec"} << "Delete Report...";
        QTest::newRow("package") << int(DeskWindow::DeskIconPackage) << "mnubtchPop2" << QStringList{"mnubtcExec"}
                                 << reportItems << "Delete Package...";
    }
    void popupByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, menu);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QFETCH(QString, deleteCaption);
        Desktop d;
        // Same kind as the item below but without a text, so the missing text is the sole reason
        // for no menu.
        d.list().addItem(QStringLiteral("empty"), QString(), kind);
        d.list().addItem(QStringLiteral("item"), QStringLiteral("Item"), kind);
        // An item without a text shows no menu.
        d.list().select(QStringLiteral("empty"));
        ShowItemMenu(d.desk, d.host, QPoint(10, 10));
        QVERIFY(d.host.calls.isEmpty());
        d.list().select(QStringLiteral("item"));
        ShowItemMenu(d.desk, d.host, QPoint(10, 10));
        QCOMPARE(d.host.calls, QStringList{"popup " + menu});
        // Besides the menu's name the host receives the entries to show and to hide and the
        // caption of the delete entry. For folders and schedules these stay empty.
        QCOMPARE(d.host.popup.shown, shown);
        QCOMPARE(d.host.popup.hidden, hidden);
        QCOMPARE(d.host.popup.deleteCaption, deleteCaption);
    }

    void toolbarFollowsTheClickedItem()
    {
        Desktop d;
        d.list().addItem(QStringLiteral("pk1"), QStringLiteral("Monthly"), DeskWindow::DeskIconSchedule);
        // A schedule without a text. Unlike the pop-up menu, the toolbar must treat it as any
        // other schedule.
        d.list().addItem(QStringLiteral("pk2"), QString(), DeskWindow::DeskIconSchedule);
        d.list().addItem(QStringLiteral("Sales^1"), QStringLiteral("Sales"), DeskWindow::DeskIconFolder);
        d.list().addItem(QStringLiteral("3:1>A"), QStringLiteral("1>A"), DeskWindow::DeskIconPackageReport);
        d.list().addItem(QStringLiteral("Pckg:1"), QStringLiteral("Month end"), DeskWindow::DeskIconPackage);
        // Two digits, Preview then Design: "10" means that Preview is enabled and Design is not.
        auto state = [&] {
            return QString::number(d.desk.toolbarButtonEnabled(DeskButtonPreview)) +
                   QString::number(d.desk.toolbarButtonEnabled(DeskButtonDesign));
        };
        // The clicks run in one window, so each starts from the buttons the last one left. That is
        // why the folder comes between the others: after its "00", a report must turn Preview back
        // on, and a schedule both buttons.
        const QList<QPair<QString, QString>> clicks{{"pk1", "11"},     {"Sales^1", "00"}, {"3:1>A", "10"},
                                                    {"Sales^1", "00"}, {"pk1", "11"},     {"Pckg:1", "11"},
                                                    {"pk2", "11"}};
        for (const auto &[key, expected] : clicks) {
            d.list().select(key);
            UpdateToolbarForSelection(d.desk);
            QVERIFY2(state() == expected, qPrintable(key));
        }
    }

    void folderDetailsAtTheRoot()
    {
        Desktop d;
        const int weekly = d.db.schedule(QStringLiteral("Weekly sales"), QStringLiteral("Desktop"),
                                         QStringLiteral("Weekly"), QStringLiteral("Acrobat Format (PDF)"),
                                         QStringLiteral("2024-03-11"), QStringLiteral("boss@example.org;"));
        const int alpha = d.db.schedule(QStringLiteral("Alpha"));
        // Filed under Sales, so it must not turn up in the root's list.
        d.db.schedule(QStringLiteral("Elsewhere"), QStringLiteral("Sales"));
        const int package = d.db.package(QStringLiteral("Q1: Sales"));
        // Left over from an earlier listing. It has to be gone after FolderDetails, which replaces
        // the items instead of adding to them.
        d.list().addItem(QStringLiteral("stale"), QStringLiteral("Stale"), 1);
        FolderDetails(d.list(), QStringLiteral("Desktop"));

        QCOMPARE(d.list().view(), KeyedItemList::Details);
        QVERIFY(d.list().fullRowSelect() && d.list().allowColumnReorder() && !d.list().hideColumnHeaders());
        QStringList columns;
        for (int c = 0; c < d.list().columnCount(); ++c)
            columns << d.list().columnCaption(c);
        QCOMPARE(columns, (QStringList{"Report Name", "Frequency", "Output Format", "Next Run", "Recipients"}));
        const QString packageKey = PackageItemKey(package);
        // Schedules come first, sorted by title: Alpha stands before Weekly sales although it was
        // stored later. Folders and packages follow.
        QCOMPARE(d.list().keys(), (QStringList{ScheduleItemKey(alpha), ScheduleItemKey(weekly),
                                               FolderItemKey(QStringLiteral("Sales"), d.sales), packageKey}));
        QCOMPARE(d.texts(), (QStringList{"Alpha", "Weekly sales", "Sales", "Q1: Sales"}));
        // Starts at 1 because column 0 is the item's own text, checked above.
        QStringList cells;
        for (int c = 1; c <= 4; ++c)
            cells << d.list().subItem(ScheduleItemKey(weekly), c);
        QCOMPARE(cells, (QStringList{"Weekly", "Acrobat Format (PDF)", "2024-03-11", "boss@example.org;"}));
        QCOMPARE(d.list().icon(packageKey), DeskWindow::DeskIconPackage);
        QCOMPARE(d.list().smallIcon(packageKey), DeskWindow::DeskIconPackage);
        QCOMPARE(PackageIdOfKey(packageKey), package);

        // Icons and List keep the items; only Details reloads.
        ViewIcons(&d.desk);
        QCOMPARE(d.list().view(), KeyedItemList::LargeIcons);
        QCOMPARE(d.list().arrange(), KeyedItemList::ArrangeTop);
        QVERIFY(d.list().hideColumnHeaders());
        QCOMPARE(d.texts(), (QStringList{"Alpha", "Weekly sales", "Sales", "Q1: Sales"}));
        // The List command uses the SmallIcons view, arranged to the left.
        ViewList(&d.desk);
        QCOMPARE(d.list().view(), KeyedItemList::SmallIcons);
        QCOMPARE(d.list().arrange(), KeyedItemList::ArrangeLeft);
        QCOMPARE(d.list().count(), 4);
    }

    void folderDetailsElsewhereListNoPackages()
    {
        Desktop d;
        // The command for a new folder refuses this name, so the row is stored directly. The
        // folder differs from the root by case alone.
        const int lower = d.db.folderRow(QStringLiteral("desktop"));
        d.db.folderRow(QStringLiteral("Inner"), lower);
        d.db.package(QStringLiteral("Month end"));
        // Packages are listed at the root only, and the root is "Desktop" in exactly these
        // letters. Under "desktop" the inner folder appears and the package does not.
        FolderDetails(d.list(), QStringLiteral("desktop"));
        QCOMPARE(d.texts(), QStringList{"Inner"});
        FolderDetails(d.list(), QStringLiteral("Sales"));
        QCOMPARE(d.texts(), QStringList{"Archive"});
    }

    // A package window's caption gives the package's name whatever the name holds.
    void packageDetailsFromTheCaption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("Month end");
        // The caption becomes "Package - Q1: Package - North". Only the prefix at the start may be
        // cut off; cutting at the last one would look for a package called North.
        QTest::newRow("holds the prefix") << QStringLiteral("Q1: Package - North");
    }
    void packageDetailsFromTheCaption()
    {
        QFETCH(QString, name);
        Desktop d;
        const int package = d.db.package(name, QStringLiteral("Quartely"), QStringLiteral("2024-04-01"));
        const int first = d.db.packageReport(package, QStringLiteral("1>Sales"), QStringLiteral("/r/Sales.rpt"),
                                             QStringLiteral("MS Excel"));
        const int second = d.db.packageReport(package, QStringLiteral("2>Stock"), QStringLiteral("/r/Stock.rpt"));
        // Belongs to the next package id, so it must stay out of this package's list.
        d.db.packageReport(package + 1, QStringLiteral("1>Other"));
        d.desk.setFolderId(QStringLiteral("999"));
        // With this caption ViewDetails lists the reports of a package and not the contents of a
        // folder. The name behind the prefix is what finds the package.
        d.desk.setCaption(QStringLiteral("Package - ") + name);
        ViewDetails(&d.desk);

        QStringList columns;
        for (int c = 0; c < d.list().columnCount(); ++c)
            columns << d.list().columnCaption(c);
        QCOMPARE(columns, (QStringList{"Report Name", "Path", "Output Format", "Frequency", "Next Run"}));
        QCOMPARE(d.list().keys(),
                 (QStringList{PackageReportDetailsItemKey(first), PackageReportDetailsItemKey(second)}));
        // One line drawn from two tables: path and output format belong to the report, frequency
        // and next run to its package.
        QStringList cells;
        for (int c = 1; c <= 4; ++c)
            cells << d.list().subItem(PackageReportDetailsItemKey(first), c);
        QCOMPARE(cells, (QStringList{"/r/Sales.rpt", "MS Excel", "Quartely", "2024-04-01"}));
        QCOMPARE(d.list().icon(PackageReportDetailsItemKey(second)), DeskWindow::DeskIconPackageReport);
        QCOMPARE(DetailIdOfKey(d.list().keys().first()), first);

        // No package of that name: the columns and no rows.
        PackageDetails(d.list(), QStringLiteral("Nothing"));
        // The list still held two reports before this call, so 0 also shows that the old rows are
        // cleared when no package is found.
        QCOMPARE(d.list().count(), 0);
        QCOMPARE(d.list().columnCount(), 5);
    }

    void viewCommandsStoreTheirChoice()
    {
        Desktop d;
        auto stored = [] {
            return ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, QStringLiteral("View"), QStringLiteral("<none>"));
        };
        // The setting holds the number of the view as text: 3 for Details, 2 for SmallIcons, 0 for
        // LargeIcons. StoredView turns it back into the view.
        ViewDetails(&d.desk);
        QCOMPARE(stored(), QStringLiteral("3"));
        QCOMPARE(StoredView(), KeyedItemList::Details);
        ViewList(&d.desk);
        QCOMPARE(stored(), QStringLiteral("2"));
        QCOMPARE(StoredView(), KeyedItemList::SmallIcons);
        // Without an active desk window the choice is still kept for the next window.
        ViewDetails(nullptr);
        QCOMPARE(stored(), QStringLiteral("3"));
        // Changes the value from 3 to 0, so this result cannot be a leftover from the call before.
        ViewIcons(nullptr);
        QCOMPARE(stored(), QStringLiteral("0"));
        QCOMPARE(StoredView(), KeyedItemList::LargeIcons);
        QVERIFY(d.fx.prompts().shown().isEmpty());
    }
};

// Supplies main() with the application object that widgets need before they are created. The
// include below is required because the Q_OBJECT class is defined in a .cpp file: without it the
// code that moc generates would not be compiled in.
QTEST_MAIN(DeskCommandsTest)
#include "tst_deskcommands.moc"
