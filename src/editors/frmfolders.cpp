/*
 * Offers the stored folders as a tree and reports which one the user chose. The constructor fills
 * the tree through Form_Load, each change of selection decides whether OK is enabled, and Pick
 * reads the selection after the modal loop has ended. PickInto goes one step further and writes
 * the chosen name into a combo box. Nodes are found by a key made from the folder's number, and
 * the number itself is kept as the node's data.
 */
#include "editors/frmfolders.h"

#include "engine/folderstore.h"
#include "desktop/widgets/keyedtree.h"
#include "editors/centreover.h"
#include "editors/editoricons.h"
#include "editors/twipsgeometry.h"
#include "engine/errorinfo.h"
#include "engine/sharedprocedures.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace qb {

namespace {

QList<Folder> subFolders(int parentId)
{
    return FolderStore().children(parentId);
}

} // namespace

FrmFolders::FrmFolders(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmFolders"));
    setWindowTitle(QStringLiteral("Browse for Folder..."));
    setModal(true);
    setFixedSize(TwipsSize(4335, 4350));

    auto *label = new QLabel(QStringLiteral("Select the location of the report below:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(TwipsRect(120, 150, 4095, 285));

    m_tree = new KeyedTree(this);
    m_tree->setObjectName(QStringLiteral("tvwFolder"));
    m_tree->setGeometry(TwipsRect(120, 480, 4095, 3255));
    m_tree->setPicture(FolderPicture, FolderIcon());
    label->setBuddy(m_tree);
    // A tree takes no name from its label's buddy.
    m_tree->setAccessibleName(label->text());
    connect(m_tree, &KeyedTree::nodeClicked, this, &FrmFolders::tvwFolder_Click);
    // The keyboard moves the selection too.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &FrmFolders::tvwFolder_Click);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(TwipsRect(1080, 3840, 1455, 375));
    m_ok->setDefault(true);
    // Nothing is selected yet; tvwFolder_Click enables the button once a named folder is.
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(TwipsRect(2760, 3840, 1455, 375));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &FrmFolders::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FrmFolders::cmdCancel_Click);
    setTabOrder(m_tree, m_ok);
    setTabOrder(m_ok, m_cancel);

    // Filling comes after m_ok has been created, because a change of the current item while nodes
    // are added runs tvwFolder_Click, which uses the button.
    Form_Load();
    // Three levels at most: all of them open at once.
    m_tree->expandAll();
    m_tree->setFocus();
}

QString FrmFolders::nodeKey(int folderId)
{
    // Folder 12 gets the key F12. AddChildren and addNode depend on parent and child keys being
    // formed the same way, so this is the one place to change the form.
    return QLatin1String("F") + QString::number(folderId);
}

void FrmFolders::addNode(const QString &parentKey, int folderId, const QString &name)
{
    const QString key = nodeKey(folderId);
    m_tree->addNode(parentKey, key, name, FolderPicture);
    m_tree->setNodeData(key, folderId);
}

void FrmFolders::Form_Load()
{
    try {
        // A parent goes in before its children, which name it by key. The depth is fixed by the
        // nesting, not by recursion, and there is one read per folder on the upper two levels: two
        // top folders with three sub-folders each take 1 + 2 + 6 = 9 reads.
        for (const Folder &top : subFolders(0)) {
            addNode(QString(), int(top.id), top.name);
            for (const Folder &child : subFolders(int(top.id))) {
                addNode(nodeKey(int(top.id)), int(child.id), child.name);
                AddChildren(int(child.id), nodeKey(int(child.id)));
            }
        }
    } catch (...) {
        const ErrorInfo failure = describeError(std::current_exception());
        ShowError(failure.description, int(failure.number));
    }
}

void FrmFolders::AddChildren(int ParentID, const QString &ParentKey)
{
    for (const Folder &row : subFolders(ParentID))
        addNode(ParentKey, int(row.id), row.name);
}

std::optional<FrmFolders::Picked> FrmFolders::selectedFolder() const
{
    const QString key = m_tree->selectedKey();
    if (key.isEmpty())
        return std::nullopt;
    return Picked{m_tree->nodeData(key).toInt(), m_tree->text(key)};
}

void FrmFolders::tvwFolder_Click()
{
    const std::optional<Picked> picked = selectedFolder();
    m_ok->setEnabled(picked && !picked->name.isEmpty());
}

void FrmFolders::cmdOK_Click()
{
    // The slot is public and can be called without the button, so the rule that a folder must be
    // selected is checked here too.
    if (!m_ok->isEnabled())
        return;
    accept();
}

void FrmFolders::cmdCancel_Click()
{
    reject();
}

std::optional<FrmFolders::Picked> FrmFolders::Pick(QWidget *parent)
{
    FrmFolders picker(parent);
    CentreOver(picker, parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    // The picker is only hidden at this point, not destroyed, so its tree can still be asked for
    // the selection.
    return picker.selectedFolder();
}

bool FrmFolders::PickInto(QComboBox &cmbFolder, QWidget *parent)
{
    const std::optional<Picked> picked = Pick(parent);
    if (!picked)
        return false;
    if (cmbFolder.isEditable()) {
        cmbFolder.setEditText(picked->name);
    } else {
        // A box that is not editable can show only names from its own list, so a missing one is
        // added first. The position is looked up again afterwards instead of assuming the new name
        // went to the end.
        if (cmbFolder.findText(picked->name) < 0)
            cmbFolder.addItem(picked->name);
        cmbFolder.setCurrentIndex(cmbFolder.findText(picked->name));
    }
    return true;
}

} // namespace qb
