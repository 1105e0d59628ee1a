/*
 * Builds a desk window, with a toolbar above a folder tree and an item list, and routes its events
 * to the free functions and the DeskCommands object that do the work. The constructor creates the
 * widgets, connects their signals and then loads the current folder; size and position wait for
 * the first show. Toolbar clicks become action numbers, while tree and list events pass this
 * window on, often with the host. The folder id and the caption are the state that other code sets
 * through this class, and each change refreshes the New Folder button.
 */
#include "desktop/frmdesk.h"

#include "engine/busyscope.h"
#include "desktop/commands/deskactions.h"
#include "desktop/commands/deskcommands.h"
#include "desktop/commands/deskitemevents.h"
#include "desktop/commands/deskitemkeys.h"
#include "desktop/commands/desklisting.h"
#include "desktop/commands/deskloading.h"
#include "desktop/commands/deskopening.h"
#include "desktop/commands/deskprompts.h"
#include "desktop/commands/deskrename.h"
#include "desktop/commands/detailsviews.h"
#include "desktop/maindeskhost.h"
#include "desktop/pictures/deskpictures.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "engine/globals.h"
#include "platform/twips.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>

namespace qb {

namespace {
// The window as designed, in twips: its size, the margins around the tree and the list, the
// tree's width and the gap between them.
constexpr int WindowWidth = 10260;
constexpr int WindowHeight = 7970;
constexpr int Margin = 120;
constexpr int BelowToolbar = 30;
constexpr int TreeWidth = 2415;
constexpr int Gap = 105;

// One toolbar position. A null text makes a separator, whose picture is then not used; a null
// toolTip leaves the action with Qt's default, which is taken from its text.
struct Button
{
    const char *text;
    const char *toolTip;
    DeskPicture picture;
};
// Toolbar1 from position 1; the empty rows are the separators at positions 4 and 7.
const Button Buttons[DeskToolbarPositions] = {
    {"New Folder", "Create a new folder", DeskPicture::NewFolder},
    {"New Report", "Schedule a new report", DeskPicture::NewReport},
    {"New Package", nullptr, DeskPicture::NewPackage},
    {nullptr, nullptr, DeskPicture::Folder},
    {"Preview", "Preview the selected report", DeskPicture::Preview},
    {"Delete", "Delete the selected item", DeskPicture::Delete},
    {nullptr, nullptr, DeskPicture::Folder},
    {"History", "View the schedule history", DeskPicture::History},
    {"Design", "Edit the report design", DeskPicture::Design},
    {"Options", "Configuration options", DeskPicture::Options},
    {"Help", "View online help", DeskPicture::Help},
};
// The main window placed the frame while it was smaller; grown to its designed size it moves
// back inside the area where the area is large enough, so no edge hangs out of sight.
void keepInside(QWidget &frame, const QSize &area)
{
    // Works on one axis: a length of 680 at position 400 in a room of 1000 moves to 320, and a
    // negative position moves to 0. A length greater than the room keeps its position.
    auto inside = [](int at, int length, int room) { return length <= room ? qBound(0, at, room - length) : at; };
    frame.move(inside(frame.x(), frame.width(), area.width()), inside(frame.y(), frame.height(), area.height()));
}
} // namespace

FrmDesk::FrmDesk(int index, FrmMain &main, QWidget *parent)
    : QWidget(parent), m_indexText(QString::number(index)), m_host(std::make_unique<MainDeskHost>(main))
{
    setObjectName(QStringLiteral("frmDesk"));
    setProperty("index", m_indexText);
    setWindowTitle(DesktopName);
    setWindowIcon(DeskIcon(DeskPicture::Desktop));
    m_commands = std::make_unique<DeskCommands>(*this, *m_host);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    // The buttons must exist before anything can reach setToolbarButtonEnabled, which dereferences
    // the m_buttons entry without a null test.
    buildToolbar();

    m_tree = new KeyedTree(this);
    m_tree->setObjectName(QStringLiteral("tvwFolder"));
    m_tree->setPicture(3, DeskIcon(DeskPicture::Desktop));
    m_tree->setPicture(4, DeskIcon(DeskPicture::Folder));
    m_tree->setFixedWidth(twips::toPixels(TreeWidth));
    m_tree->setAccessibleName(QStringLiteral("Folders"));

    m_list = new KeyedItemList(this);
    m_list->setObjectName(QStringLiteral("lsvDesk"));
    m_list->setListName(QStringLiteral("Folder contents"));
    m_list->setPicture(DeskWindow::DeskIconFolder, DeskIcon(DeskPicture::Folder));
    m_list->setPicture(DeskWindow::DeskIconSchedule, DeskIcon(DeskPicture::Schedule));
    m_list->setPicture(DeskWindow::DeskIconPackage, DeskIcon(DeskPicture::Package));
    m_list->setPicture(DeskWindow::DeskIconPackageReport, DeskIcon(DeskPicture::PackageReport));

    // The tree keeps its designed width; the list takes what the window grows or shrinks by.
    auto *panes = new QHBoxLayout;
    panes->setContentsMargins(twips::toPixels(Margin), twips::toPixels(BelowToolbar), twips::toPixels(Margin),
                              twips::toPixels(Margin));
    panes->setSpacing(twips::toPixels(Gap));
    panes->addWidget(m_tree);
    panes->addWidget(m_list, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addLayout(panes, 1);

    connect(m_tree, &KeyedTree::nodeClicked, this, &FrmDesk::tvwFolder_Click);
    connect(m_tree, &KeyedTree::keyPressed, this, &FrmDesk::keyDown);
    connect(m_list, &KeyedItemList::itemClicked, this, &FrmDesk::lsvDesk_Click);
    connect(m_list, &KeyedItemList::itemDoubleClicked, this, &FrmDesk::lsvDesk_DblClick);
    connect(m_list, &KeyedItemList::columnClicked, this, &FrmDesk::lsvDesk_ColumnClick);
    // The pop-up menu opens from the right button and from the keyboard alike, and the toolbar
    // follows the selected item however it became selected.
    connect(m_list, &KeyedItemList::popupRequested, this, &FrmDesk::lsvDesk_MouseUp);
    connect(m_list, &KeyedItemList::selectionChanged, this, &FrmDesk::lsvDesk_Click);
    connect(m_list, &KeyedItemList::keyPressed, this, &FrmDesk::keyDown);
    m_list->setAfterLabelEdit([this](KeyedItemList::LabelEdit &edit) { AfterLabelEdit(*this, edit); });
    // The keyboard starts in the list of what the window shows, not on the first toolbar button.
    m_list->setFocus();

    // Comes last because it fills the tree and the list, and signals they raise while loading then
    // find their handlers connected.
    Form_Load();
}

// Defined in this file because a unique_ptr member can only be destroyed where the type it owns is
// complete.
FrmDesk::~FrmDesk() = default;

void FrmDesk::buildToolbar()
{
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    for (int position = 1; position <= DeskToolbarPositions; ++position) {
        const Button &button = Buttons[position - 1];
        QAction *action = nullptr;
        if (!button.text) {
            action = m_toolbar->addSeparator();
        } else {
            action = m_toolbar->addAction(DeskIcon(button.picture), QLatin1String(button.text));
            if (button.toolTip)
                action->setToolTip(QLatin1String(button.toolTip));
            // Action numbers run one ahead of positions: New Folder at position 1 sends 2 and Help
            // at position 11 sends 12. Separators take up positions too, so 5 and 8 are not sent
            // from here.
            connect(action, &QAction::triggered, this, [this, position] { ComAction(position + 1); });
        }
        action->setObjectName(QStringLiteral("Toolbar1Button%1").arg(position));
        // Separators are stored as well, which keeps the index equal to the position minus one for
        // each button after them.
        m_buttons[position - 1] = action;
    }
    // Nothing is selected yet.
    setToolbarButtonEnabled(DeskButtonPreview, false);
    setToolbarButtonEnabled(DeskButtonDesign, false);
}

void FrmDesk::Form_Load()
{
    BusyScope busy;
    // The default is written to the global itself, so later readers of g_CurFolderID see "0" too,
    // not an empty text.
    if (g_CurFolderID.isEmpty())
        g_CurFolderID = QStringLiteral("0");
    m_folderId = g_CurFolderID;
    const int folderId = m_folderId.toInt();
    // A new window shows its list the way the View menu chose last.
    const KeyedItemList::View view = StoredView();
    ApplyView(*m_list, view);

    DeskLoading loading;
    bool loaded = loading.run([&] {
        if (view == KeyedItemList::Details) {
            FolderDetails(*m_list, FolderNameOf(folderId, QString()), folderId);
        } else {
            m_list->clear();
            AddFolderItems(*m_list, folderId);
        }
    });
    // The && skips the tree when the list failed to load. After either failure the window still
    // opens, but without packages and with the root node not expanded by this method.
    loaded = loaded && loading.run([&] {
        m_tree->clearNodes();
        BuildTree();
    });
    // Ends the busy state before AddBatches, which may put up an error of its own.
    busy.release();
    if (!loaded)
        return;
    // Packages are added in this separate step only for folder 0, and only when FolderDetails has
    // not filled the list.
    if (folderId == 0 && view != KeyedItemList::Details)
        AddBatches();
    m_tree->expandNode(RootNodeKey);
}

// Placement waits for the first show because the constructor runs before the window can have been
// put into its QMdiSubWindow. Show events recur, for instance after hiding, and m_placed keeps
// later ones from undoing a size or position the user chose.
void FrmDesk::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The designed size is the whole child window's; only the first window of a run goes to
    // the top left corner, the others where the main window puts them.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The resize has to come before keepInside, which computes the position from the frame's
        // current width and height.
        frame->resize(twips::toPixels(WindowWidth), twips::toPixels(WindowHeight));
        if (m_indexText == QLatin1String("1") && g_DeskCount == 1)
            frame->move(twips::toPixels(1), twips::toPixels(1));
        else if (frame->parentWidget())
            keepInside(*frame, frame->parentWidget()->size());
    }
}

void FrmDesk::setCaption(const QString &caption)
{
    setWindowTitle(caption);
    updateNewFolderButton();
}

void FrmDesk::setFolderId(const QString &folderId)
{
    m_folderId = folderId;
    updateNewFolderButton();
}

// Asks ShowsPackage again after a caption or folder id was set. A caller that sets both gets two
// refreshes, and the second one sees the final state.
void FrmDesk::updateNewFolderButton()
{
    setToolbarButtonEnabled(DeskButtonNewFolder, !ShowsPackage(*this));
}

void FrmDesk::ComAction(int Action)
{
    m_commands->ComAction(Action);
}

void FrmDesk::OpenPackage(const QString &Key)
{
    AddPackageReportItems(*m_list, Key);
}

// Catches everything here because Form_Load calls it outside DeskLoading and from the constructor:
// an exception that escaped would abort the creation of the window.
void FrmDesk::AddBatches()
{
    try {
        AddPackageItems(*m_list);
    } catch (...) {
        ShowCaughtError();
    }
}

void FrmDesk::lsvDesk_DblClick()
{
    OpenSelectedItem(*this, *m_host);
}

void FrmDesk::BuildTree()
{
    // Form_Load already holds a busy scope when it calls this; the scope here covers calls from
    // elsewhere.
    BusyScope busy;
    BuildFolderTree(*m_tree);
}

void FrmDesk::AddChildren(int ParentID, const QString &ParentKey)
{
    AddChildFolderNodes(*m_tree, ParentID, ParentKey);
}

void FrmDesk::tvwFolder_Click()
{
    // The key is empty when no node is selected, and the list then keeps showing its present
    // folder.
    const QString key = m_tree->selectedKey();
    if (!key.isEmpty())
        ShowFolder(*this, FolderIdOfNodeKey(key), m_tree->text(key));
}

// Positions count from 1, as in the button table. One outside the toolbar is ignored here, reads
// as disabled in toolbarButtonEnabled and gives null in toolbarButton.
void FrmDesk::setToolbarButtonEnabled(int position, bool enabled)
{
    if (position >= 1 && position <= DeskToolbarPositions)
        m_buttons[position - 1]->setEnabled(enabled);
}

bool FrmDesk::toolbarButtonEnabled(int position) const
{
    return position >= 1 && position <= DeskToolbarPositions && m_buttons[position - 1]->isEnabled();
}

QAction *FrmDesk::toolbarButton(int position) const
{
    return position >= 1 && position <= DeskToolbarPositions ? m_buttons[position - 1] : nullptr;
}

void FrmDesk::clearItems()
{
    m_list->clear();
}

void FrmDesk::addItem(const QString &key, const QString &text, int icon)
{
    m_list->addItem(key, text, icon);
}

// Serves both itemClicked and selectionChanged, so it must depend only on the current selection
// and tolerate being called again for the same item.
void FrmDesk::lsvDesk_Click()
{
    UpdateToolbarForSelection(*this);
}

void FrmDesk::lsvDesk_ColumnClick(int column)
{
    // The column is set before sorting is switched on, so that a first click does not sort by an
    // earlier key. The sort direction is not touched here.
    m_list->setSortKey(column);
    m_list->setSorted(true);
}

void FrmDesk::lsvDesk_MouseUp(const QPoint &globalPos)
{
    ShowItemMenu(*this, *m_host, globalPos);
}

// Handles keys that reach the window itself; those pressed in the tree or the list arrive at
// keyDown through their keyPressed signals. The base class call lets an unhandled key travel on to
// the parent widget.
void FrmDesk::keyPressEvent(QKeyEvent *event)
{
    keyDown(event->key());
    QWidget::keyPressEvent(event);
}

void FrmDesk::keyDown(int key)
{
    if (key == Qt::Key_Escape)
        RemoveNewFolderItems(*m_list);
}

} // namespace qb
