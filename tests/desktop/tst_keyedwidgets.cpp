/*
 * Drives KeyedItemList and KeyedTree through their public calls and checks what they report back
 * by key. Items and nodes are added, renamed, sorted or removed, then read again by key, through
 * the Qt view or model underneath, or by simulated keys and clicks. Refusals arrive as EngineError
 * exceptions, which a small helper turns into numbers to compare. The tests share no widget, so
 * they can run in any order. Those that depend on geometry or real input first show the widget and
 * wait until it is exposed.
 */
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/engineerror.h"

#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

using qb::KeyedItemList;
using qb::KeyedTree;

namespace {
// A solid 32 by 32 pixmap is enough to tell "has a picture" from "has none". QPixmap needs a
// running application object, so call this from a test and not from a static initialiser.
QIcon colour(Qt::GlobalColor c)
{
    QPixmap p(32, 32);
    p.fill(c);
    return QIcon(p);
}

// Runs f and gives back the number of the EngineError it threw, so a refusal can be checked in one
// QCOMPARE. Other exception types are not caught here and reach the caller.
int errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const qb::EngineError &e) {
        return e.number();
    }
    // Reached only when f returned normally, so 0 means that nothing was refused.
    return 0;
}
} // namespace

class TestKeyedWidgets : public QObject
{
    Q_OBJECT

private slots:
    // Follows one key through a refused second use, removal and reuse, and then through setKey on
    // an item in the middle of the list.
    void keysAreUnique()
    {
        KeyedItemList list;
        list.addItem(QStringLiteral("pk1"), QStringLiteral("Sales"), 2);
        QCOMPARE(errorNumberOf([&] { list.addItem(QStringLiteral("pk1"), QStringLiteral("Other"), 2); }),
                 KeyedItemList::KeyNotUniqueNumber);
        // The refused call must leave no trace: still one item, and still the first text and not
        // "Other".
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.text(QStringLiteral("pk1")), QStringLiteral("Sales"));
        // Removing an item must free its key, or the next addItem would be refused as a duplicate.
        list.removeItem(QStringLiteral("pk1"));
        list.addItem(QStringLiteral("pk1"), QStringLiteral("Again"), 2);
        QCOMPARE(list.keys(), QStringList{QStringLiteral("pk1")});

        // A new key keeps the item in its place with its text; a key already listed is refused.
        list.addItem(QStringLiteral("New Folder1"), QStringLiteral("New Folder"), 1);
        // This item comes after the folder, so a setKey that removed the item and appended it
        // again would show up as a changed order.
        list.addItem(QStringLiteral("pk3"), QStringLiteral("Last"), 2);
        list.setKey(QStringLiteral("New Folder1"), QStringLiteral("Sales^4"));
        QCOMPARE(list.keys(), (QStringList{"pk1", "Sales^4", "pk3"}));
        QCOMPARE(list.text(QStringLiteral("Sales^4")), QStringLiteral("New Folder"));
        QVERIFY(!list.contains(QStringLiteral("New Folder1")));
        // "pk3" belongs to another item, so the change is refused and the item must still answer
        // to "Sales^4".
        QCOMPARE(errorNumberOf([&] { list.setKey(QStringLiteral("Sales^4"), QStringLiteral("pk3")); }),
                 KeyedItemList::KeyNotUniqueNumber);
        QCOMPARE(list.text(QStringLiteral("Sales^4")), QStringLiteral("New Folder"));
    }

    // Switches one filled list through its four presentations. Keys, subitems and column captions
    // must survive the switches, while the picture shown depends on the presentation.
    void presentationsKeepTheItemsAndPickThePicture()
    {
        KeyedItemList list;
        list.setPicture(1, colour(Qt::yellow));
        list.setPicture(2, colour(Qt::blue));
        // The last two arguments are the large and the small picture number. "a^1" has picture 1
        // for both; "pk2" has picture 2 when large and 0, meaning none, when small.
        list.addItem(QStringLiteral("a^1"), QStringLiteral("Folder"), 1, 1);
        list.addItem(QStringLiteral("pk2"), QStringLiteral("Report"), 2, 0);
        list.addColumn(QStringLiteral("Report Name"));
        list.addColumn(QStringLiteral("Frequency"));
        // Columns count from 0, so 1 is "Frequency", the second one added.
        list.setSubItem(QStringLiteral("pk2"), 1, QStringLiteral("Daily"));

        for (auto view :
             {KeyedItemList::LargeIcons, KeyedItemList::SmallIcons, KeyedItemList::List, KeyedItemList::Details}) {
            list.setView(view);
            QCOMPARE(list.keys(), (QStringList{QStringLiteral("a^1"), QStringLiteral("pk2")}));
            QCOMPARE(list.view(), view);
        }
        // Relies on the loop ending with Details, the presentation that is shown by a QTreeView.
        QVERIFY(qobject_cast<QTreeView *>(list.currentView()));
        QCOMPARE(list.subItem(QStringLiteral("pk2"), 1), QStringLiteral("Daily"));
        QCOMPARE(list.columnCaption(1), QStringLiteral("Frequency"));
        list.setColumnWidth(0, 163);
        QCOMPARE(list.columnWidth(0), 163);

        // An item with no small picture shows none in the small presentations.
        auto *icons = list.findChild<QListView *>(QStringLiteral("iconView"));
        // Large and small icons use the same QListView, so model row 1, which is "pk2", is read
        // once under each presentation.
        list.setView(KeyedItemList::LargeIcons);
        QVERIFY(!icons->model()->index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        list.setView(KeyedItemList::SmallIcons);
        // This tests the QVariant itself: the model has to return no decoration at all, not a
        // QIcon that happens to be empty.
        QVERIFY(icons->model()->index(1, 0).data(Qt::DecorationRole).isNull());
        // Row 0 has a small picture, which shows that the missing one in row 1 comes from its
        // number 0 and not from the presentation.
        QVERIFY(!icons->model()->index(0, 0).data(Qt::DecorationRole).isNull());
    }

    // Icons arranged along the top lie side by side in a row; along the left, one below the other.
    void iconsFollowTheirArrangement_data()
    {
        // The two enums travel through the table as int, and the test casts them back before it
        // uses them.
        QTest::addColumn<int>("view");
        QTest::addColumn<int>("arrange");
        QTest::addColumn<bool>("inARow");
        QTest::newRow("large icons from the top") << int(KeyedItemList::LargeIcons) << int(KeyedItemList::ArrangeTop)
                                                  << true;
        QTest::newRow("large icons from the left")
            << int(KeyedItemList::LargeIcons) << int(KeyedItemList::ArrangeLeft) << false;
        QTest::newRow("small icons from the left")
            << int(KeyedItemList::SmallIcons) << int(KeyedItemList::ArrangeLeft) << false;
        // The list presentation runs downwards even when arranged from the top, so the expected
        // value differs from that of large icons with the same arrangement.
        QTest::newRow("list") << int(KeyedItemList::List) << int(KeyedItemList::ArrangeTop) << false;
    }
    void iconsFollowTheirArrangement()
    {
        QFETCH(int, view);
        QFETCH(int, arrange);
        QFETCH(bool, inARow);
        KeyedItemList list;
        // The area must have room for two items side by side as well as one below the other, or
        // wrapping would decide the result instead of the arrangement.
        list.resize(500, 400);
        list.setPicture(1, colour(Qt::yellow));
        for (int i = 1; i <= 3; ++i)
            list.addItem(QStringLiteral("f^%1").arg(i), QStringLiteral("Folder %1").arg(i), 1);
        list.setArrange(KeyedItemList::Arrange(arrange));
        list.setView(KeyedItemList::View(view));
        list.show();
        // Item rectangles are read only after the window is exposed, when the view has been laid
        // out at its real size.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QRect first = list.itemRect(QStringLiteral("f^1"));
        const QRect second = list.itemRect(QStringLiteral("f^2"));
        // Both comparisons are needed. Two items on the same spot would satisfy this one when
        // inARow is false, but would then fail the next, which asks for a strictly lower second
        // item.
        QCOMPARE(second.top() == first.top() && second.left() > first.left(), inARow);
        QCOMPARE(second.left() == first.left() && second.top() > first.top(), !inARow);
    }

    // Checks fitting with a limit too large to matter and then with one that cuts the longest
    // text.
    void columnsFitTheirTexts()
    {
        KeyedItemList list;
        list.resize(600, 200);
        list.setView(KeyedItemList::Details);
        list.addColumn(QStringLiteral("Report Name"));
        list.addColumn(QStringLiteral("Format"));
        list.addColumn(QStringLiteral("Recipients"));
        list.addItem(QStringLiteral("pk1"), QStringLiteral("A report title long enough to be cut at the default width"), 2);
        list.setSubItem(QStringLiteral("pk1"), 1, QStringLiteral("PDF"));
        // The argument is the greatest width a column may get. 1000 leaves the title its full
        // width.
        list.fitColumnsToContents(1000);
        const QFontMetrics metrics(list.font());
        // The width must exceed the bare text width, because a cell also needs some margin around
        // its text.
        QVERIFY(list.columnWidth(0) > metrics.horizontalAdvance(list.text(QStringLiteral("pk1"))));
        QVERIFY(list.columnWidth(1) < list.columnWidth(0));
        // The title needs more than 120 pixels, so the column ends at exactly the limit.
        list.fitColumnsToContents(120);
        QCOMPARE(list.columnWidth(0), 120);
    }

    // The order of keys() is taken as the visible order, with each row's name also serving as its
    // key.
    void sortsByTheChosenColumn()
    {
        KeyedItemList list;
        list.addColumn(QStringLiteral("Name"));
        list.addColumn(QStringLiteral("Next Run"));
        // The rows give a different order in each case: b, C, a as added; a, b, C by name; C, a, b
        // by date. No check can pass by leaving the order of the step before.
        const QList<std::pair<QString, QString>> rows{{QStringLiteral("b"), QStringLiteral("2026-01-03")},
                                                      {QStringLiteral("C"), QStringLiteral("2026-01-01")},
                                                      {QStringLiteral("a"), QStringLiteral("2026-01-02")}};
        for (const auto &[name, next] : rows) {
            list.addItem(name, name, 2);
            list.setSubItem(name, 1, next);
        }
        list.setSortKey(0);
        list.setSorted(true);
        // "C" comes last, so letter case is ignored. Comparing plain character codes would put the
        // capital first.
        QCOMPARE(list.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("C")}));
        // Sorting is already on, so a new sort key must reorder the rows at once, without another
        // setSorted call.
        list.setSortKey(1);
        QCOMPARE(list.keys(), (QStringList{QStringLiteral("C"), QStringLiteral("a"), QStringLiteral("b")}));
        // Switching sorting off brings back the order in which the items were added, so the list
        // has to remember it.
        list.setSorted(false);
        QCOMPARE(list.keys(), (QStringList{QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("a")}));
    }

    // In each row, handlerGot is the text the handler receives and kept is the item's text once
    // the handler is done. They differ when the handler replaces the text.
    void renameInPlace_data()
    {
        QTest::addColumn<bool>("pressEscape");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("handlerGot");
        QTest::addColumn<QString>("kept");
        QTest::newRow("accepted") << false << QStringLiteral("Renamed") << QStringLiteral("Renamed")
                                  << QStringLiteral("Renamed");
        QTest::newRow("escape ends with an empty text")
            << true << QStringLiteral("Ignored") << QString() << QStringLiteral("Old");
        QTest::newRow("refused puts the old name back")
            << false << QStringLiteral("Taken") << QStringLiteral("Taken") << QStringLiteral("Old");
    }

    // Edits a label with real key strokes. The handler can change the outcome through the
    // LabelEdit it gets by reference: newString becomes the item's text, and editAgain asks for
    // another edit.
    void renameInPlace()
    {
        QFETCH(bool, pressEscape);
        QFETCH(QString, typed);
        QFETCH(QString, handlerGot);
        QFETCH(QString, kept);

        KeyedItemList list;
        list.resize(300, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.addItem(QStringLiteral("Old^1"), QStringLiteral("Old"), 1);
        QStringList got;
        int edits = 0;
        list.setAfterLabelEdit([&](KeyedItemList::LabelEdit &edit) {
            ++edits;
            // Recorded first, because the handler may overwrite newString further down.
            got << edit.newString;
            // This has to be decided while newString still holds what was typed. After the
            // replacement below it would read "Old" and the refusal would be lost.
            edit.editAgain = edit.newString == QLatin1String("Taken");
            if (edit.newString.isEmpty() || edit.editAgain)
                edit.newString = QStringLiteral("Old");
        });
        list.startLabelEdit(QStringLiteral("Old^1"));
        // Waits with the event loop running, so the edit may begin after startLabelEdit has
        // returned. The editor is looked up only then.
        QTRY_VERIFY(list.isEditing());
        auto *editor = list.findChild<QLineEdit *>();
        QVERIFY(editor);
        // With the old text selected, typing replaces it; otherwise the typed letters could be
        // added to "Old".
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, pressEscape ? Qt::Key_Escape : Qt::Key_Return);
        // Expects one call of the handler for one finished edit, whether it ended by Return or by
        // Escape.
        QTRY_COMPARE(edits, 1);
        // value(0) gives an empty string if nothing was recorded, where an index would assert. An
        // empty and a null QString compare equal, so QString() fits the Escape row.
        QCOMPARE(got.value(0), handlerGot);
        QCOMPARE(list.text(QStringLiteral("Old^1")), kept);
        // A handler that refuses asks for the edit to start again.
        if (handlerGot == QLatin1String("Taken"))
            QTRY_VERIFY(list.isEditing());
    }

    // The right click must move the selection before rightClicked is emitted, so that a menu
    // opened from the signal acts on the item under the mouse.
    void rightClickSelectsTheItemUnderTheMouse()
    {
        KeyedItemList list;
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setView(KeyedItemList::Details);
        list.addColumn(QStringLiteral("Name"));
        list.addItem(QStringLiteral("one"), QStringLiteral("One"), 2);
        list.addItem(QStringLiteral("two"), QStringLiteral("Two"), 2);
        // Starts from the other item, so the expected key can only come from the click.
        list.select(QStringLiteral("one"));
        QString selectedAtMenu;
        // Reads the selection inside the signal. Reading it after the click would also accept a
        // selection that changed too late.
        connect(&list, &KeyedItemList::rightClicked, this, [&] { selectedAtMenu = list.selectedKey(); });
        auto *view = qobject_cast<QTreeView *>(list.currentView());
        const QRect r = list.itemRect(QStringLiteral("two"));
        QVERIFY(r.isValid());
        // itemRect is in the list's coordinates while the click goes to the view's viewport, which
        // the header shifts. Without the mapping the click could hit another row.
        const QPoint at = view->viewport()->mapFrom(&list, r.center());
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(selectedAtMenu, QStringLiteral("two"));
    }

    // Covers the tree's key rules: an empty parent key makes a top-level node, and keys are unique
    // in the whole tree, whatever the parent.
    void treeKeysParentsAndRoles()
    {
        KeyedTree tree;
        tree.addNode({}, QStringLiteral("Desktop"), QStringLiteral("Desktop"), 3);
        tree.addNode(QStringLiteral("Desktop"), QStringLiteral("1^Sales"), QStringLiteral("Sales"), 4);
        // Two nodes may share the text "Sales", since only keys have to differ.
        tree.addNode(QStringLiteral("1^Sales"), QStringLiteral("2^Sales"), QStringLiteral("Sales"), 4);
        QCOMPARE(errorNumberOf([&] { tree.addNode({}, QStringLiteral("1^Sales"), QStringLiteral("x"), 4); }),
                 KeyedTree::KeyNotUniqueNumber);
        // An unknown parent is refused with its own number; the node is not quietly put at the top
        // level.
        QCOMPARE(
            errorNumberOf([&] { tree.addNode(QStringLiteral("nope"), QStringLiteral("k"), QStringLiteral("x"), 4); }),
            KeyedTree::ElementNotFoundNumber);
        QCOMPARE(tree.parentKey(QStringLiteral("2^Sales")), QStringLiteral("1^Sales"));
        // Only direct children are listed, so the grandchild "2^Sales" is absent.
        QCOMPARE(tree.children(QStringLiteral("Desktop")), QStringList{QStringLiteral("1^Sales")});
        tree.setNodeData(QStringLiteral("2^Sales"), 2);
        QCOMPARE(tree.nodeData(QStringLiteral("2^Sales")).toInt(), 2);
        // Removing a node takes its descendants along: of three nodes only "Desktop" is left.
        tree.removeNode(QStringLiteral("1^Sales"));
        QVERIFY(!tree.contains(QStringLiteral("2^Sales")));
        QCOMPARE(tree.nodeCount(), 1);
    }

    // Keys and texts come back exactly as given, whatever their letters and wherever the text
    // lies in the key (the tree keeps a text that is part of the key only once).
    void treeKeepsKeysAndTextsAsGiven_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Half of a surrogate pair is not valid UTF-16. A round trip through UTF-8 would replace
        // it, and the key would no longer be found.
        const QString lone = QString(QChar(0xD800));
        QTest::newRow("text part of the key") << QStringLiteral("12: Orders1") << QStringLiteral("12: Orders");
        QTest::newRow("text equal to the key") << QStringLiteral("Desktop") << QStringLiteral("Desktop");
        QTest::newRow("text not in the key") << QStringLiteral("Figures1") << QStringLiteral("5:Figures");
        QTest::newRow("empty text") << QStringLiteral("k") << QString();
        QTest::newRow("letters beyond ASCII")
            << QStringLiteral("7: Bestände Ü€\U0001D11E3") << QStringLiteral("7: Bestände Ü€\U0001D11E");
        // The text starts after 4 UTF-16 units but after 8 bytes in UTF-8, so an offset measured
        // in one encoding and used in the other would cut the text wrongly.
        QTest::newRow("text after letters beyond ASCII")
            << QStringLiteral("Ää\U0001D11E Run [ok]2") << QStringLiteral(" Run [ok]");
        QTest::newRow("lone surrogate in the key") << lone + QStringLiteral("a1") << QStringLiteral("a");
        QTest::newRow("lone surrogate in the text") << QStringLiteral("x") + lone << lone;
    }
    // Reads one node back through the key-based calls and through the QTreeWidget item, then
    // selects, renames and removes it.
    void treeKeepsKeysAndTextsAsGiven()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        KeyedTree tree;
        tree.addNode({}, QStringLiteral("root"), QStringLiteral("Root"), 3);
        // The last three arguments are the picture, the picture when selected and the node's data.
        // Their values differ, so mixing them up would be noticed.
        tree.addNode(QStringLiteral("root"), key, text, 4, 5, 42);
        QVERIFY(tree.contains(key));
        QCOMPARE(tree.children(QStringLiteral("root")), QStringList{key});
        QCOMPARE(tree.allKeys(), (QStringList{QStringLiteral("root"), key}));
        QCOMPARE(tree.parentKey(key), QStringLiteral("root"));
        QCOMPARE(tree.text(key), text);
        QCOMPARE(tree.topLevelItem(0)->child(0)->text(0), text);
        QCOMPARE(tree.nodeData(key).toInt(), 42);
        QCOMPARE(tree.picture(key), 4);
        QCOMPARE(tree.selectedPicture(key), 5);
        // A key that differs only in a letter is another key.
        QVERIFY(!tree.contains(key + u'x'));
        QCOMPARE(errorNumberOf([&] { tree.addNode({}, key, QStringLiteral("again"), 4); }),
                 KeyedTree::KeyNotUniqueNumber);

        tree.selectNode(key);
        QCOMPARE(tree.selectedKey(), key);
        // "Renamed" is not part of the key in these rows, while several of the original texts are.
        // Going there and back makes the node change between the two ways of keeping its text.
        tree.setText(key, QStringLiteral("Renamed"));
        QCOMPARE(tree.text(key), QStringLiteral("Renamed"));
        tree.setText(key, text);
        QCOMPARE(tree.text(key), text);
        tree.removeNode(key);
        QVERIFY(!tree.contains(key));
        QCOMPARE(tree.nodeCount(), 1);
    }

    // Nodes added in a batch are read by key at once and join the tree, in order after the ones
    // already there, when it ends; a node removed or a tree emptied meanwhile is gone for good.
    void treeBatchAddsInOrder()
    {
        KeyedTree tree;
        tree.addNode({}, QStringLiteral("a"), QStringLiteral("A"), 3);
        {
            // The batch lasts as long as this object, so the closing brace is what puts the
            // waiting nodes into the tree.
            KeyedTree::Batch batch(tree);
            tree.addNode({}, QStringLiteral("b"), QStringLiteral("B"), 3);
            // The parent "b" is itself still waiting, so parents must be found among the waiting
            // nodes too.
            tree.addNode(QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("B1"), 4);
            tree.addNode({}, QStringLiteral("gone"), QStringLiteral("Gone"), 3);
            tree.addNode({}, QStringLiteral("c"), QStringLiteral("C"), 3);
            QCOMPARE(tree.text(QStringLiteral("b1")), QStringLiteral("B1"));
            QCOMPARE(tree.parentKey(QStringLiteral("b1")), QStringLiteral("b"));
            QCOMPARE(tree.children(QStringLiteral("b")), QStringList{QStringLiteral("b1")});
            tree.removeNode(QStringLiteral("gone"));
            // A waiting key counts as used. The refusal comes at the addNode call and not when the
            // batch ends.
            QCOMPARE(errorNumberOf([&] { tree.addNode({}, QStringLiteral("c"), QStringLiteral("x"), 3); }),
                     KeyedTree::KeyNotUniqueNumber);
        }
        QCOMPARE(tree.topLevelKeys(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // allKeys goes depth first: "b1" follows its parent "b" and comes before the next
        // top-level node "c".
        QCOMPARE(tree.allKeys(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("c")}));
        tree.expandNode(QStringLiteral("b"));
        QVERIFY(tree.isNodeExpanded(QStringLiteral("b")));
        {
            KeyedTree::Batch batch(tree);
            tree.addNode({}, QStringLiteral("d"), QStringLiteral("D"), 3);
            // Drops the nodes already in the tree as well as the waiting "d". The batch stays
            // open, so "e" is still accepted and is the only node left.
            tree.clearNodes();
            tree.addNode({}, QStringLiteral("e"), QStringLiteral("E"), 3);
        }
        QCOMPARE(tree.topLevelKeys(), QStringList{QStringLiteral("e")});
        QCOMPARE(tree.nodeCount(), 1);
    }

    // A long name must widen the column beyond the viewport, so that the tree can be scrolled
    // sideways.
    void treeScrollsToALongNameInsteadOfCuttingIt()
    {
        KeyedTree tree;
        tree.resize(160, 200);
        tree.addNode({}, QStringLiteral("Desktop"), QStringLiteral("Desktop"), 3);
        const QString name = QStringLiteral("Archive of the long quarterly reports");
        tree.addNode(QStringLiteral("Desktop"), QStringLiteral("1^A"), name, 4);
        // The long name belongs to a child, and its row is laid out only while the parent is open.
        tree.expandNode(QStringLiteral("Desktop"));
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QVERIFY(tree.columnWidth(0) > tree.fontMetrics().horizontalAdvance(name));
        // A maximum above 0 means that part of the column lies outside the viewport and can be
        // scrolled to.
        QVERIFY(tree.horizontalScrollBar()->maximum() > 0);
    }

    void treeRightClickSelectsTheNodeUnderTheMouse()
    {
        KeyedTree tree;
        tree.resize(300, 200);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        tree.addNode({}, QStringLiteral("a"), QStringLiteral("A"), 0);
        tree.addNode({}, QStringLiteral("b"), QStringLiteral("B"), 0);
        tree.selectNode(QStringLiteral("a"));
        QString menuKey;
        connect(&tree, &KeyedTree::rightClicked, this, [&](const QString &key) { menuKey = key; });
        // nodeRect is used as it is, in viewport coordinates, unlike the list's itemRect, which
        // needs mapping.
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.nodeRect(QStringLiteral("b")).center());
        QCOMPARE(menuKey, QStringLiteral("b"));
        QCOMPARE(tree.selectedKey(), QStringLiteral("b"));
    }
};

// Creates the QApplication the widgets need and runs the private slots. The moc file is included
// below because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestKeyedWidgets)
#include "tst_keyedwidgets.moc"
