#include "desktop/widgets/keyedtree.h"
#include "editors/frmfolders.h"
#include "modaldialogs.h"
#include "platform/twips.h"
#include "windowtestfolder.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace qb;
using qb::test::WindowTestFolder;

// The folder picker over a real Folders table.
class FrmFoldersTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;

    int addFolder(const QString &name, int parent)
    {
        home->exec(u"INSERT INTO Folders (FolderName, Parent) VALUES (?, ?)"_qs, {name, parent});
        return int(home->lastInsertId());
    }

    // The tree as "name(id)" per node, children indented by two blanks.
    static QStringList shape(const KeyedTree &tree)
    {
        QStringList lines;
        for (const QString &key : tree.allKeys()) {
            int depth = 0;
            for (QString p = tree.parentKey(key); !p.isEmpty(); p = tree.parentKey(p))
                ++depth;
            lines << QString(2 * depth, u' ') + tree.text(key) + u'(' + tree.nodeData(key).toString() + u')';
        }
        return lines;
    }

    static void clickNode(KeyedTree &tree, const QString &key)
    {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.nodeRect(key).center());
    }

private slots:
    void init() { home = std::make_unique<WindowTestFolder>(); }
    void cleanup() { home.reset(); }

    // Three levels of folders by their ids; two folders of one name under different parents are
    // two nodes, and OK hands over the one selected. Deeper folders and orphans are not shown.
    void treeOfThreeLevelsByFolderId()
    {
        const int sales = addFolder(u"Sales"_qs, 0);
        const int hr = addFolder(u"HR"_qs, 0);
        const int salesMonthly = addFolder(u"Monthly"_qs, sales);
        const int hrMonthly = addFolder(u"Monthly"_qs, hr);
        const int north = addFolder(u"North"_qs, salesMonthly);
        addFolder(u"Deep"_qs, north);
        addFolder(u"Orphan"_qs, 999);
        // A top-level folder named with digits and a sub-folder whose name is the other's id.
        const int five = addFolder(u"5"_qs, 0);
        addFolder(QString::number(five), five);

        FrmFolders picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(picker.windowTitle(), u"Browse for Folder..."_qs);
        QCOMPARE(picker.size(), QSize(twips::toPixels(4335), twips::toPixels(4350)));
        auto *tree = picker.findChild<KeyedTree *>(u"tvwFolder"_qs);
        QCOMPARE(shape(*tree),
                 (QStringList{QStringLiteral("Sales(%1)").arg(sales), QStringLiteral("  Monthly(%1)").arg(salesMonthly),
                              QStringLiteral("    North(%1)").arg(north), QStringLiteral("HR(%1)").arg(hr),
                              QStringLiteral("  Monthly(%1)").arg(hrMonthly), QStringLiteral("5(%1)").arg(five),
                              QStringLiteral("  %1(%2)").arg(five).arg(five + 1)}));
        auto *ok = picker.findChild<QPushButton *>(u"cmdOK"_qs);
        QVERIFY(!ok->isEnabled());
        QVERIFY(ok->isDefault());
        clickNode(*tree, FrmFolders::nodeKey(hrMonthly));
        QVERIFY(ok->isEnabled());
        QCOMPARE(picker.selectedFolder()->folderId, hrMonthly);
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(picker.selectedFolder()->name, u"Monthly"_qs);
    }

    // An empty table: an empty tree, OK stays disabled and only Cancel (or Esc) leaves.
    void emptyTableOffersNothing()
    {
        FrmFolders picker;
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(picker.findChild<KeyedTree *>(u"tvwFolder"_qs)->nodeCount(), 0);
        auto *ok = picker.findChild<QPushButton *>(u"cmdOK"_qs);
        QTest::keyClick(&picker, Qt::Key_Return);
        QVERIFY(picker.isVisible());
        QVERIFY(!ok->isEnabled());
        QTest::keyClick(&picker, Qt::Key_Escape);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.result(), int(QDialog::Rejected));
    }

    // The hand-over into a folder box, as the properties dialog uses it: OK writes only the chosen
    // folder's own name, Cancel leaves the box alone.
    void handOverIntoAFolderBox()
    {
        const int sales = addFolder(u"Sales"_qs, 0);
        const int monthly = addFolder(u"Monthly"_qs, sales);
        QComboBox box;
        box.setEditable(true);
        box.setEditText(u"Desktop"_qs);

        auto answered = test::whenModal(u"frmFolders"_qs, [](QDialog &d) {
            QTest::mouseClick(d.findChild<QPushButton *>(u"cmdCancel"_qs), Qt::LeftButton);
        });
        QVERIFY(!FrmFolders::PickInto(box, nullptr));
        QVERIFY(*answered);
        QCOMPARE(box.currentText(), u"Desktop"_qs);

        answered = test::whenModal(u"frmFolders"_qs, [&](QDialog &d) {
            auto *tree = d.findChild<KeyedTree *>(u"tvwFolder"_qs);
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down); // Sales
            QTest::keyClick(tree, Qt::Key_Down); // Monthly
            QCOMPARE(tree->selectedKey(), FrmFolders::nodeKey(monthly));
            QTest::mouseClick(d.findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        });
        QVERIFY(FrmFolders::PickInto(box, nullptr));
        QVERIFY(*answered);
        QCOMPARE(box.currentText(), u"Monthly"_qs);
    }
};

QTEST_MAIN(FrmFoldersTest)
#include "tst_frmfolders.moc"
