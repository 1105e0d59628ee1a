/*
 * Shows one set of keyed rows either as icons or as a table. The rows live in a standard item
 * model, with a hash from key to first cell beside it; both views read them through one sorting
 * proxy and share one selection. Calls by key find the source cell first and map it through the
 * proxy before they touch a view. An in-place edit goes from the delegate to finishEdit, where a
 * handler can change the text before it reaches the model. The hash holds plain pointers to cells
 * the model owns, so rows and hash must change together.
 */
#include "desktop/widgets/keyeditemlist.h"

#include "desktop/widgets/popupkey.h"
#include "engine/engineerror.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace qb {

namespace {
// These roles are filled in the first cell of a row only, so a lookup from another column has to
// go to column 0 first.
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int LargeIconRole = Qt::UserRole + 2;
constexpr int SmallIconRole = Qt::UserRole + 3;
constexpr int LargeIconPixels = 32;
constexpr int SmallIconPixels = 16;
} // namespace

// Picks each item's picture for the presentation the list shows, and sorts when asked.
class KeyedListProxy final : public QSortFilterProxyModel
{
public:
    KeyedListProxy(const KeyedItemList *list, const QHash<int, QIcon> *pictures, QObject *parent)
        : QSortFilterProxyModel(parent), m_list(list), m_pictures(pictures)
    {
        setSortCaseSensitivity(Qt::CaseInsensitive);
        // A changed text does not move its row by itself. The order is renewed when the list calls
        // applySort.
        setDynamicSortFilter(false);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0) {
            const int role = m_list->view() == KeyedItemList::LargeIcons ? LargeIconRole : SmallIconRole;
            const int number = QSortFilterProxyModel::data(index, role).toInt();
            // An item added with large picture 3 and small picture 5 shows 3 as a large icon and 5
            // in the other presentations. Zero or less means no picture. The hash is read at each
            // request, so a picture may be set after the items that use it.
            return number > 0 ? QVariant(m_pictures->value(number)) : QVariant();
        }
        return QSortFilterProxyModel::data(index, role);
    }

private:
    const KeyedItemList *m_list;
    const QHash<int, QIcon> *m_pictures;
};

// Hands the end of an in-place edit to the list instead of writing the text itself, and tells
// an edit ended by Esc apart (the handler then gets an empty text).
class KeyedListDelegate final : public QStyledItemDelegate
{
public:
    explicit KeyedListDelegate(KeyedItemList *list) : QStyledItemDelegate(list), m_list(list) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Kept as a persistent index so that it follows the row if others are added or removed
        // during the edit, and turns invalid if the row itself goes.
        m_editing = index;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Writes nothing to the model: finishEdit decides which text the item gets. The edit mark is
    // cleared before that call, so a handler that asks isEditing already hears no. An editor that
    // is not a line edit hands over an empty text.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        const QPersistentModelIndex edited(index);
        m_editing = QPersistentModelIndex();
        if (m_list)
            m_list->finishEdit(edited, line ? line->text() : QString());
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        // Also covers an editor that closes without a commit or Esc; otherwise isEditing would
        // stay true.
        m_editing = QPersistentModelIndex();
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    bool isEditing() const { return m_editing.isValid(); }
    // The list is going: an editor still open closes without handing anything over.
    void detach() { m_list = nullptr; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            m_editing.isValid()) {
            // The copy keeps the row for finishEdit below, while the mark itself is cleared before
            // the editor closes.
            const QPersistentModelIndex edited = m_editing;
            m_editing = QPersistentModelIndex();
            // The editor closes without writing; the handler still hears of the cancelled edit.
            const bool handled = QStyledItemDelegate::eventFilter(object, event);
            if (m_list)
                m_list->finishEdit(edited, QString());
            return handled;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    KeyedItemList *m_list;
    // Mutable because the delegate functions that set and clear it are const in Qt's interface.
    mutable QPersistentModelIndex m_editing;
};

KeyedItemList::KeyedItemList(QWidget *parent) : QWidget(parent)
{
    m_model = new QStandardItemModel(0, 1, this);
    m_proxy = new KeyedListProxy(this, &m_pictures, this);
    m_proxy->setSourceModel(m_model);

    // One delegate for each view: Qt advises against sharing one, since both views would answer
    // the signals of a single editor. That is why isEditing asks both.
    m_iconsDelegate = new KeyedListDelegate(this);
    m_detailsDelegate = new KeyedListDelegate(this);

    m_icons = new QListView(this);
    m_icons->setObjectName(QStringLiteral("iconView"));
    m_icons->setModel(m_proxy);
    m_icons->setItemDelegate(m_iconsDelegate);
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setMovement(QListView::Static);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWordWrap(true);
    m_icons->setTextElideMode(Qt::ElideRight);

    m_details = new QTreeView(this);
    m_details->setObjectName(QStringLiteral("detailsView"));
    m_details->setModel(m_proxy);
    // Has to follow setModel, which gives the view a selection model of its own. Sharing the icon
    // view's keeps the selected item when the presentation changes.
    m_details->setSelectionModel(m_icons->selectionModel());
    m_details->setItemDelegate(m_detailsDelegate);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setSelectionMode(QAbstractItemView::SingleSelection);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->header()->setSectionsClickable(true);
    m_details->header()->setSortIndicatorShown(false);
    m_details->header()->setStretchLastSection(true);
    connect(m_details->header(), &QHeaderView::sectionClicked, this, &KeyedItemList::columnClicked);

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_icons);
    m_stack->addWidget(m_details);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    for (QAbstractItemView *view :
         {static_cast<QAbstractItemView *>(m_icons), static_cast<QAbstractItemView *>(m_details)}) {
        // Key presses reach the view and mouse events its viewport, so both are watched. The stack
        // must be filled before this, because eventFilter asks it for the current view at each
        // event.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::clicked, this, &KeyedItemList::itemClicked);
        connect(view, &QAbstractItemView::doubleClicked, this, &KeyedItemList::itemDoubleClicked);
    }
    setFocusProxy(m_icons);
    // Both views share one selection.
    QItemSelectionModel *selection = m_icons->selectionModel();
    // Both signals lead to the same place, so one move to another item can report twice.
    connect(selection, &QItemSelectionModel::currentChanged, this, &KeyedItemList::selectionChanged);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &KeyedItemList::selectionChanged);
    applyView();
}

// The views and delegates are destroyed later, by the base class, when m_items and the edit
// handler no longer exist. The delegates must have let go of the list by then.
KeyedItemList::~KeyedItemList()
{
    m_iconsDelegate->detach();
    m_detailsDelegate->detach();
}

void KeyedItemList::setPicture(int number, const QIcon &icon)
{
    m_pictures.insert(number, icon);
    if (!m_items.isEmpty())
        m_stack->currentWidget()->update();
}

QStandardItem *KeyedItemList::item(const QString &key) const
{
    return m_items.value(key);
}

// Takes an index of any column. A click in column 2 is led back to column 0 of the same row, where
// the key is stored.
QString KeyedItemList::keyOf(const QModelIndex &index) const
{
    if (!index.isValid())
        return {};
    const QModelIndex first = index.sibling(index.row(), 0);
    return first.data(KeyRole).toString();
}

void KeyedItemList::addItem(const QString &key, const QString &text, int largeIcon, int smallIcon)
{
    // Checked before anything is created, so a refused key leaves the list as it was.
    if (m_items.contains(key))
        throw EngineError(KeyNotUniqueNumber, QStringLiteral("Key is not unique in collection"));
    auto *row = new QStandardItem(text);
    row->setData(key, KeyRole);
    row->setData(largeIcon, LargeIconRole);
    row->setData(smallIcon, SmallIconRole);
    row->setEditable(true);
    QList<QStandardItem *> cells{row};
    // Fills the row up to the present column count: with three columns, the text cell is followed
    // by two empty ones that cannot be edited.
    for (int c = 1; c < m_model->columnCount(); ++c) {
        auto *cell = new QStandardItem;
        cell->setEditable(false);
        cells << cell;
    }
    m_model->appendRow(cells);
    m_items.insert(key, row);
    if (m_sorted)
        applySort();
}

// Sub-items start at column 1, as column 0 is the item's own text. An unknown key or a lower
// column is ignored.
void KeyedItemList::setSubItem(const QString &key, int column, const QString &text)
{
    QStandardItem *row = item(key);
    if (!row || column < 1)
        return;
    // Grows the table as needed: writing column 3 into a table of one column makes it four columns
    // wide.
    if (column >= m_model->columnCount())
        m_model->setColumnCount(column + 1);
    QStandardItem *cell = m_model->item(row->row(), column);
    // Widening the model creates no cells in the rows already there, so a cell is made when it is
    // first written.
    if (!cell) {
        cell = new QStandardItem;
        cell->setEditable(false);
        m_model->setItem(row->row(), column, cell);
    }
    cell->setText(text);
}

void KeyedItemList::setKey(const QString &key, const QString &newKey)
{
    QStandardItem *row = item(key);
    // Equal keys return here, since the check below would otherwise refuse an item its own key.
    if (!row || key == newKey)
        return;
    if (m_items.contains(newKey))
        throw EngineError(KeyNotUniqueNumber, QStringLiteral("Key is not unique in collection"));
    m_items.remove(key);
    row->setData(newKey, KeyRole);
    m_items.insert(newKey, row);
}

void KeyedItemList::removeItem(const QString &key)
{
    // The key leaves the hash before the row is deleted, so a selection handler that runs during
    // the removal cannot look up a cell that is going away.
    QStandardItem *row = m_items.take(key);
    if (row)
        m_model->removeRow(row->row());
}

void KeyedItemList::clear()
{
    // Hash first, for the same reason as in removeItem. Removing only the rows keeps the columns
    // and their captions.
    m_items.clear();
    m_model->removeRows(0, m_model->rowCount());
}

int KeyedItemList::count() const
{
    return m_model->rowCount();
}

// Lists the keys in the order shown, which is the sorted one while sorting is on.
QStringList KeyedItemList::keys() const
{
    QStringList keys;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        keys << m_proxy->index(r, 0).data(KeyRole).toString();
    return keys;
}

QString KeyedItemList::text(const QString &key) const
{
    const QStandardItem *row = item(key);
    return row ? row->text() : QString();
}

void KeyedItemList::setText(const QString &key, const QString &text)
{
    if (QStandardItem *row = item(key))
        row->setText(text);
}

int KeyedItemList::icon(const QString &key) const
{
    const QStandardItem *row = item(key);
    return row ? row->data(LargeIconRole).toInt() : 0;
}

int KeyedItemList::smallIcon(const QString &key) const
{
    const QStandardItem *row = item(key);
    return row ? row->data(SmallIconRole).toInt() : 0;
}

// Gives an empty text for an unknown key, for column 0, for a column beyond the table and for a
// cell never written.
QString KeyedItemList::subItem(const QString &key, int column) const
{
    const QStandardItem *row = item(key);
    if (!row || column < 1 || column >= m_model->columnCount())
        return {};
    const QStandardItem *cell = m_model->item(row->row(), column);
    return cell ? cell->text() : QString();
}

QString KeyedItemList::selectedKey() const
{
    const QItemSelectionModel *selection = m_icons->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current item may have the focus frame without being selected, so it counts only when its
    // row is selected.
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return keyOf(current);
    // Reached, for example, when full row selection is off and one cell of a three-column row is
    // selected: the row test above fails, but that cell still leads to its key.
    const QModelIndexList selected = selection->selectedIndexes();
    return selected.isEmpty() ? QString() : keyOf(selected.first());
}

void KeyedItemList::select(const QString &key)
{
    QStandardItem *row = item(key);
    QItemSelectionModel *selection = m_icons->selectionModel();
    if (!row) {
        // Clears the selection but not the current item, so the focus frame may stay while
        // selectedKey returns an empty text.
        selection->clearSelection();
        return;
    }
    // The selection model works on proxy indexes; the source row is a different one once the list
    // is sorted.
    const QModelIndex index = m_proxy->mapFromSource(row->index());
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void KeyedItemList::addColumn(const QString &caption)
{
    m_columns << caption;
    // The model starts with one column, so the first caption names that one and the second adds
    // another. Columns that setSubItem has already made are kept and only get their captions.
    if (m_model->columnCount() < m_columns.size())
        m_model->setColumnCount(static_cast<int>(m_columns.size()));
    m_model->setHorizontalHeaderLabels(m_columns);
}

void KeyedItemList::clearColumns()
{
    m_columns.clear();
    // Dropping to one column discards the sub-items; the items with their texts and keys remain.
    m_model->setColumnCount(1);
    m_model->setHorizontalHeaderLabels({QString()});
}

// Counts the captions, not the model's columns: it is 0 after clearColumns, though the model still
// has one column.
int KeyedItemList::columnCount() const
{
    return static_cast<int>(m_columns.size());
}

QString KeyedItemList::columnCaption(int column) const
{
    return m_columns.value(column);
}

void KeyedItemList::setColumnWidth(int column, int pixels)
{
    m_details->setColumnWidth(column, pixels);
}

void KeyedItemList::fitColumnsToContents(int maxWidth)
{
    // The last column stretches over the room that is left.
    for (int c = 0; c + 1 < m_model->columnCount(); ++c) {
        m_details->resizeColumnToContents(c);
        // With a maxWidth of 200, a column that needs 260 pixels gets 200 and one that needs 120
        // keeps 120.
        if (m_details->columnWidth(c) > maxWidth)
            m_details->setColumnWidth(c, maxWidth);
    }
}

int KeyedItemList::columnWidth(int column) const
{
    return m_details->columnWidth(column);
}

void KeyedItemList::setView(View view)
{
    m_view = view;
    applyView();
}

void KeyedItemList::setArrange(Arrange arrange)
{
    m_arrange = arrange;
    applyView();
}

void KeyedItemList::setHideColumnHeaders(bool hide)
{
    m_hideHeaders = hide;
    m_details->setHeaderHidden(hide);
}

void KeyedItemList::setFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    m_details->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void KeyedItemList::setAllowColumnReorder(bool on)
{
    m_allowReorder = on;
    m_details->header()->setSectionsMovable(on);
}

void KeyedItemList::setSortKey(int column)
{
    m_sortKey = column;
    applySort();
}

void KeyedItemList::setSorted(bool on)
{
    m_sorted = on;
    applySort();
}

void KeyedItemList::setSortOrder(Qt::SortOrder order)
{
    m_sortOrder = order;
    applySort();
}

// Sort column and direction are remembered while sorting is off and take effect when it is
// switched on. Column -1 returns the proxy to the model's own order, in which the items were
// added.
void KeyedItemList::applySort()
{
    if (m_sorted)
        m_proxy->sort(m_sortKey, m_sortOrder);
    else
        m_proxy->sort(-1);
}

// Sets up the visible view from m_view and m_arrange. The focus proxy moves along with it, so that
// focus given to the list lands in the view on show.
void KeyedItemList::applyView()
{
    if (m_view == Details) {
        m_stack->setCurrentWidget(m_details);
        m_details->setIconSize(QSize(SmallIconPixels, SmallIconPixels));
        setFocusProxy(m_details);
    } else {
        m_stack->setCurrentWidget(m_icons);
        setFocusProxy(m_icons);
        const bool large = m_view == LargeIcons;
        m_icons->setViewMode(large ? QListView::IconMode : QListView::ListMode);
        m_icons->setIconSize(large ? QSize(LargeIconPixels, LargeIconPixels) : QSize(SmallIconPixels, SmallIconPixels));
        // Icons arranged along the top fill rows from the left, as a file manager shows them;
        // arranged along the left side they fill columns from the top, like the list
        // presentation.
        QListView::Flow flow = QListView::LeftToRight;
        // The list presentation runs in columns whatever the arrangement says; the icon
        // presentations do so only when arranged along the left.
        if (m_view == List || m_arrange == ArrangeLeft)
            flow = QListView::TopToBottom;
        m_icons->setFlow(flow);
        m_icons->setWrapping(true);
        // Large icons sit in a fixed grid of 96 by 72 pixels, which leaves room for the text
        // below. The empty size switches the grid off, and the items take their own size with a
        // spacing of 2.
        m_icons->setGridSize(large ? QSize(LargeIconPixels * 3, LargeIconPixels * 2 + 8) : QSize());
        m_icons->setSpacing(large ? 0 : 2);
        // Icon mode lets the user drag items about unless the movement is fixed.
        m_icons->setMovement(QListView::Static);
    }
    m_stack->currentWidget()->update();
}

void KeyedItemList::setEditOnSecondClick(bool on)
{
    m_editOnSecondClick = on;
    // With the triggers on, a click on an item that is already selected opens the editor. With
    // them off, startLabelEdit still works, because a direct call of edit does not depend on them.
    const auto triggers = on ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers;
    m_icons->setEditTriggers(triggers);
    m_details->setEditTriggers(triggers);
}

bool KeyedItemList::isEditing() const
{
    return m_iconsDelegate->isEditing() || m_detailsDelegate->isEditing();
}

void KeyedItemList::startLabelEdit(const QString &key)
{
    // Queued: a refused name restarts the edit from inside the end of the previous one.
    QTimer::singleShot(0, this, [this, key] {
        // Looked up again by key, because the item may have been removed before the queued call
        // runs; then nothing happens.
        QStandardItem *row = item(key);
        if (!row)
            return;
        const QModelIndex index = m_proxy->mapFromSource(row->index());
        auto *view = static_cast<QAbstractItemView *>(m_stack->currentWidget());
        view->setCurrentIndex(index);
        view->edit(index);
    });
}

// Ends an edit from either delegate. Whatever newString holds after the handler has run becomes
// the item's text, so a handler that wants the old text back has to put it there. Without a
// handler an empty text restores the old one: "Plan A" cancelled with Esc stays "Plan A".
void KeyedItemList::finishEdit(const QModelIndex &index, QString text)
{
    // The key is read before the handler runs, since the index may no longer be valid afterwards.
    const QString key = keyOf(index);
    if (key.isEmpty())
        return;
    LabelEdit edit{key, std::move(text), false};
    if (m_afterLabelEdit)
        m_afterLabelEdit(edit);
    else if (edit.newString.isEmpty())
        edit.newString = this->text(key);
    // The handler may have removed or refilled the list.
    if (item(key)) {
        // If the handler gave the item another key, the old one is not found and this step is
        // skipped, leaving the text to the handler.
        setText(key, edit.newString);
        if (edit.editAgain)
            startLabelEdit(key);
    }
}

void KeyedItemList::setListName(const QString &name)
{
    setAccessibleName(name);
    // The focus lands in one of the views rather than in this widget, so a screen reader needs the
    // name there too.
    m_icons->setAccessibleName(name);
    m_details->setAccessibleName(name);
}

QWidget *KeyedItemList::currentView() const
{
    return m_stack->currentWidget();
}

QRect KeyedItemList::itemRect(const QString &key) const
{
    QStandardItem *row = item(key);
    if (!row)
        return {};
    auto *view = static_cast<QAbstractItemView *>(m_stack->currentWidget());
    // The view answers in viewport coordinates, which are then mapped to this widget. In the table
    // this is the first column's cell, not the whole row.
    const QRect r = view->visualRect(m_proxy->mapFromSource(row->index()));
    return QRect(view->viewport()->mapTo(this, r.topLeft()), r.size());
}

bool KeyedItemList::eventFilter(QObject *watched, QEvent *event)
{
    auto *view = static_cast<QAbstractItemView *>(m_stack->currentWidget());
    if (event->type() == QEvent::MouseButtonRelease && watched == view->viewport()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            const QModelIndex under = view->indexAt(mouse->position().toPoint());
            // Selected before the signals go out, so that their handlers find the clicked item
            // through selectedKey. A click on empty space leaves the selection alone.
            if (under.isValid())
                view->selectionModel()->setCurrentIndex(under, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
            emit rightClicked(mouse->globalPosition().toPoint());
            emit popupRequested(mouse->globalPosition().toPoint());
        }
    } else if (event->type() == QEvent::KeyPress && watched == view) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The pop-up key ends here and is not reported through keyPressed; other keys are reported
        // and still reach the view.
        if (IsPopupKey(*key)) {
            emit popupRequested(keyboardPopupPosition(view));
            return true;
        }
        emit keyPressed(key->key());
    } else if (event->type() == QEvent::ContextMenu && (watched == view || watched == view->viewport())) {
        // The window system's own pop-up request from the keyboard; the mouse's is the right
        // button's release above.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse)
            emit popupRequested(keyboardPopupPosition(view));
        // Mouse requests are swallowed too, or one right click could ask for the menu twice.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QPoint KeyedItemList::keyboardPopupPosition(QAbstractItemView *view) const
{
    // The menu is the current item's, as the right button's is the one under the mouse: an item
    // that has the focus frame but is not selected yet becomes the selected one.
    const QModelIndex current = view->currentIndex();
    if (current.isValid() && !view->selectionModel()->isRowSelected(current.row(), current.parent()))
        view->selectionModel()->setCurrentIndex(current,
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QRect item = current.isValid() ? view->visualRect(current) : QRect();
    // Without a current item, or when it has no rectangle in the view, the menu opens at the top
    // left corner.
    const QPoint at = item.isValid() ? item.center() : view->viewport()->rect().topLeft();
    return view->viewport()->mapToGlobal(at);
}

} // namespace qb
