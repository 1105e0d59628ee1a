/*
 * Describes a KeyedTree to screen readers as one table: a tree interface whose children are the
 * header's cells followed by the cells of the nodes now shown, row by row. The tree's constructor
 * installs a factory, and Qt calls it when an interface for a tree is wanted. Child numbers are
 * worked out afresh from the shown nodes at each call, while the cell objects are made on demand,
 * registered with Qt and kept by node and column. Each cell reads its text, place and state live
 * from the tree and acts through the view and its selection model. When the model loses rows or
 * columns or is reset, the cells that became invalid are dropped.
 */
#include "desktop/widgets/keyedtreeaccessible.h"

#include "desktop/widgets/keyedtree.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace qb {

namespace {

// Qt names no standard action for opening and closing a node; these are the names other toolkits'
// trees use.
const QString ExpandAction = QStringLiteral("Expand");
const QString CollapseAction = QStringLiteral("Collapse");

// Calls visit for every node the view shows (not hidden, every parent open), top to bottom, as
// the view lays them out, until visit returns true; says whether it did.
bool visitShown(const QTreeWidgetItem &parent, const std::function<bool(QTreeWidgetItem &)> &visit)
{
    // Each node is visited before its children. A hidden node is skipped together with everything
    // below it, and a true from visit at any depth ends the whole walk. Nodes that a Batch still
    // holds back are not under the root yet, so they are not met.
    for (int i = 0; i < parent.childCount(); ++i) {
        QTreeWidgetItem *item = parent.child(i);
        if (item->isHidden())
            continue;
        if (visit(*item) || (item->isExpanded() && visitShown(*item, visit)))
            return true;
    }
    return false;
}

// The row at which the view shows the item, from 0; -1 when it is not shown.
int shownRowOf(const QTreeWidget &tree, const QTreeWidgetItem &item)
{
    // Counts the shown nodes that come before the item. With A open over B and C, and D after A, D
    // gets row 3; with A closed it gets row 1.
    int row = 0;
    const bool found = visitShown(*tree.invisibleRootItem(), [&](QTreeWidgetItem &shown) {
        if (&shown == &item)
            return true;
        ++row;
        return false;
    });
    return found ? row : -1;
}

// Counts row down on the walk and stops at the node that meets it at 0; null when fewer nodes are
// shown. Callers pass a row of 0 or more.
QTreeWidgetItem *shownItemAt(const QTreeWidget &tree, int row)
{
    QTreeWidgetItem *found = nullptr;
    visitShown(*tree.invisibleRootItem(), [&](QTreeWidgetItem &shown) {
        if (row-- == 0)
            found = &shown;
        return found != nullptr;
    });
    return found;
}

int shownCount(const QTreeWidget &tree)
{
    // The visitor never returns true, so the walk reaches every shown node. The cost grows with
    // the open part of the tree at each call, for nothing is remembered between calls.
    int count = 0;
    visitShown(*tree.invisibleRootItem(), [&](QTreeWidgetItem &) {
        ++count;
        return false;
    });
    return count;
}

// One cell of the tree: a node's column, or a header cell. It has no object of its own; it
// follows its node through the model's persistent index, and is invalid once the node is gone.
class KeyedTreeCell final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // A node's cell.
    KeyedTreeCell(QTreeWidget &tree, QTreeWidgetItem &item, int column)
        : m_tree(&tree), m_index(tree.indexFromItem(&item, column)), m_column(column), m_header(false)
    {
    }
    // A header cell.
    KeyedTreeCell(QTreeWidget &tree, int column) : m_tree(&tree), m_column(column), m_header(true) {}

    const QTreeWidget *tree() const { return m_tree; }
    bool isHeader() const { return m_header; }
    int column() const { return m_column; }
    // Null for a header cell and for a node that is gone, so callers check validity and the header
    // flag before they use the result.
    QTreeWidgetItem *item() const { return isValid() && !m_header ? m_tree->itemFromIndex(m_index) : nullptr; }

    bool isValid() const override
    {
        // The header has no index to follow, so its cell lives as long as its column exists. Both
        // kinds become invalid when the tree itself is destroyed, since the guarded pointer then
        // turns null.
        return m_tree && (m_header ? m_column < m_tree->columnCount() : m_index.isValid());
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *tree = parent();
        return tree ? tree->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_tree ? QAccessible::queryAccessibleInterface(m_tree.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const auto data = [&](int role) {
            return m_header ? m_tree->model()->headerData(m_column, Qt::Horizontal, role) : m_index.data(role);
        };
        switch (t) {
        case QAccessible::Name: {
            // An accessible text set on the cell wins over the text on the screen; without one the
            // displayed text is read out.
            const QString spoken = data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? data(Qt::DisplayRole).toString() : spoken;
        }
        case QAccessible::Description:
            return data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        if (m_header) {
            const QHeaderView *header = m_tree->header();
            if (header->isHidden())
                return {};
            const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
            return {at, QSize(header->sectionSize(m_column), header->height())};
        }
        // visualRect answers in the viewport's coordinates, while accessibility wants the
        // screen's. A node that is not laid out, such as one in a closed branch, gives an empty
        // rectangle.
        const QRect shown = m_tree->visualRect(m_index);
        return shown.isValid() ? QRect(m_tree->viewport()->mapToGlobal(shown.topLeft()), shown.size()) : QRect();
    }

    QAccessible::Role role() const override { return m_header ? QAccessible::ColumnHeader : QAccessible::TreeItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Returned at once, because everything below reads the tree or the index.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (m_header) {
            state.invisible = m_tree->isHeaderHidden();
            return state;
        }
        QTreeWidgetItem *node = item();
        const Qt::ItemFlags flags = m_index.flags();
        // Invisible means the node has no row now: it is hidden or a parent is closed. Offscreen
        // means it has a row that is scrolled out of the viewport, so scrolling would show it.
        if (shownRowOf(*m_tree, *node) < 0)
            state.invisible = true;
        else if (!m_tree->viewport()->rect().intersects(m_tree->visualRect(m_index)))
            state.offscreen = true;
        state.disabled = !flags.testFlag(Qt::ItemIsEnabled);
        state.focusable = m_tree->focusPolicy() != Qt::NoFocus;
        // The whole index is compared, so in a tree of several columns a single cell of the row
        // has the focus.
        state.focused = m_tree->currentIndex() == m_index;
        state.selectable = selectable();
        state.selected = m_tree->selectionModel()->isSelected(m_index);
        state.multiSelectable = m_tree->selectionMode() == QAbstractItemView::MultiSelection;
        state.extSelectable = m_tree->selectionMode() == QAbstractItemView::ExtendedSelection;
        if (flags.testFlag(Qt::ItemIsUserCheckable)) {
            state.checkable = true;
            state.checked = node->checkState(m_column) == Qt::Checked;
        }
        if (opens()) {
            state.expandable = true;
            state.expanded = node->isExpanded();
            state.collapsed = !state.expanded;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast moves the pointer to the second base class. A plain this would hand out the
        // address of the wrong base, as the result travels as void*.
        return type == QAccessible::ActionInterface && !m_header ? static_cast<QAccessibleActionInterface *>(this)
                                                                 : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (!isValid() || m_header)
            return names;
        if (selectable())
            names << toggleAction();
        if (opens())
            names << (item()->isExpanded() ? CollapseAction : ExpandAction);
        return names;
    }

    void doAction(const QString &name) override
    {
        // The names are computed again, so an action that no longer fits, such as Expand on a node
        // already open, does nothing. An invalid or a header cell has no names, hence the code
        // below can rely on the tree and the index.
        if (!actionNames().contains(name))
            return;
        if (name == toggleAction()) {
            toggle();
        } else {
            // The view's own expand and collapse, as a click on the branch: its signals go out.
            const QModelIndex node = QModelIndex(m_index).siblingAtColumn(0);
            if (name == ExpandAction)
                m_tree->expand(node);
            else
                m_tree->collapse(node);
        }
    }

    QStringList keyBindingsForAction(const QString &name) const override
    {
        // The arrow keys swap sides in a right-to-left layout. The tree is tested here because
        // this method does not ask isValid first.
        const bool rightToLeft = m_tree && m_tree->isRightToLeft();
        if (name == ExpandAction)
            return {rightToLeft ? QStringLiteral("Left") : QStringLiteral("Right")};
        if (name == CollapseAction)
            return {rightToLeft ? QStringLiteral("Right") : QStringLiteral("Left")};
        return {};
    }

    QString localizedActionName(const QString &name) const override
    {
        if (name == ExpandAction)
            return QAccessibleActionInterface::tr("Expand");
        if (name == CollapseAction)
            return QAccessibleActionInterface::tr("Collapse");
        return QAccessibleActionInterface::localizedActionName(name);
    }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == ExpandAction)
            return QAccessibleActionInterface::tr("Shows the entries below this one");
        if (name == CollapseAction)
            return QAccessibleActionInterface::tr("Hides the entries below this one");
        return QAccessibleActionInterface::localizedActionDescription(name);
    }

private:
    bool selectable() const
    {
        // The view's mode and the node's own flag must both allow it. Like opens, this reads the
        // tree without a test, so callers make sure the cell is valid first.
        return m_tree->selectionMode() != QAbstractItemView::NoSelection &&
               m_index.flags().testFlag(Qt::ItemIsSelectable);
    }

    // Only the column that draws the branch opens and closes the node, and only one with children.
    bool opens() const
    {
        // Children hang on column 0 of a row, so that column is asked even when another one draws
        // the branch.
        return m_tree->itemsExpandable() && m_column == m_tree->treePosition() &&
               m_tree->model()->hasChildren(QModelIndex(m_index).siblingAtColumn(0));
    }

    // Selects the node as a click does, making it the current one, or clears its selection.
    void toggle()
    {
        QItemSelectionModel *selection = m_tree->selectionModel();
        // In a view that selects rows the change covers the whole row. NoUpdate is zero, so adding
        // it to the other flags changes nothing.
        const QItemSelectionModel::SelectionFlags rows = m_tree->selectionBehavior() == QAbstractItemView::SelectRows
                                                             ? QItemSelectionModel::Rows
                                                             : QItemSelectionModel::NoUpdate;
        if (selection->isSelected(m_index)) {
            // The node stays the current one, only unselected; KeyedTree::selectedKey then returns
            // an empty key.
            selection->select(m_index, QItemSelectionModel::Deselect | rows);
            return;
        }
        // The selection model does not enforce the view's single selection by itself: a plain
        // Select would leave the former node selected too.
        const bool single = m_tree->selectionMode() == QAbstractItemView::SingleSelection;
        selection->setCurrentIndex(m_index,
                                   (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) | rows);
    }

    QPointer<QTreeWidget> m_tree;
    QPersistentModelIndex m_index;
    int m_column;
    bool m_header;
};

// The tree: Qt's interface for a widget (name, label, focus) with the cells as its children.
class KeyedTreeAccessible final : public QAccessibleWidget
{
public:
    explicit KeyedTreeAccessible(QTreeWidget *tree) : QAccessibleWidget(tree, QAccessible::Tree)
    {
        // A node's cell goes with the node; the persistent index says which went.
        const auto dropGone = [this] { dropGoneCells(); };
        // The model invalidates its persistent indexes before it sends these signals, so the cells
        // of removed nodes already report themselves invalid. Removing a node arrives as
        // rowsRemoved, clearing the tree as modelReset.
        QObject::connect(tree->model(), &QAbstractItemModel::rowsRemoved, &m_watch, dropGone);
        QObject::connect(tree->model(), &QAbstractItemModel::columnsRemoved, &m_watch, dropGone);
        QObject::connect(tree->model(), &QAbstractItemModel::modelReset, &m_watch, dropGone);
    }

    ~KeyedTreeAccessible() override
    {
        // Registered interfaces belong to Qt's cache and are released by their id, not with
        // delete.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const int columns = tree().columnCount();
        // The extra row is the header's, counted even while the header is hidden, so that child
        // numbers do not shift when it is shown or hidden. Three shown nodes in one column make
        // four children.
        return columns > 0 ? (shownCount(tree()) + 1) * columns : 0;
    }

    QAccessibleInterface *child(int index) const override
    {
        const int columns = tree().columnCount();
        // Without this test, -1 in a tree of two columns would divide to 0 and pass for a header
        // cell with column -1.
        if (index < 0 || columns <= 0)
            return nullptr;
        // Row -1 is the header. With two columns, index 5 gives row 5 / 2 - 1 = 1 and column 1:
        // the second cell of the second shown node. indexOfChild turns it back: (1 + 1) * 2 + 1 =
        // 5.
        const int row = index / columns - 1;
        const int column = index % columns;
        if (row < 0)
            return cell(nullptr, column);
        QTreeWidgetItem *item = shownItemAt(tree(), row);
        return item ? cell(item, column) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *cell = dynamic_cast<const KeyedTreeCell *>(child);
        // Only a living cell of this very tree has a number here. The test for validity also
        // ensures that item() below is not null.
        if (!cell || !cell->isValid() || cell->tree() != &tree())
            return -1;
        if (cell->isHeader())
            return cell->column();
        const int row = shownRowOf(tree(), *cell->item());
        // A cell outlives the closing of its branch, but has no number until its node is shown
        // again.
        return row < 0 ? -1 : (row + 1) * tree().columnCount() + cell->column();
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        const QHeaderView *header = tree().header();
        if (!header->isHidden()) {
            const QPoint inHeader = header->mapFromGlobal(global);
            if (header->rect().contains(inHeader)) {
                const int column = header->logicalIndexAt(inHeader);
                // The header can be wider than its sections; a point beyond the last one meets no
                // column.
                return column < 0 ? nullptr : cell(nullptr, column);
            }
        }
        const QPoint inView = tree().viewport()->mapFromGlobal(global);
        if (!tree().viewport()->rect().contains(inView))
            return nullptr;
        const QModelIndex under = tree().indexAt(inView);
        QTreeWidgetItem *item = tree().itemFromIndex(under);
        // A point in the empty area below the nodes gives an invalid index, hence no item and no
        // child.
        return item ? cell(item, under.column()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        QTreeWidgetItem *current = tree().currentItem();
        // Comes from the same store as child, so the reader gets the same object for the current
        // node either way.
        return current ? cell(current, qMax(0, tree().currentColumn())) : nullptr;
    }

private:
    QTreeWidget &tree() const { return *static_cast<QTreeWidget *>(widget()); }

    // The node's cell (the header's without a node), made once and kept while the node lives.
    QAccessibleInterface *cell(QTreeWidgetItem *item, int column) const
    {
        // The node's address is part of the key, and a later node may get the address of a deleted
        // one. That is why gone cells must leave the map as soon as the model reports the removal:
        // a lookup would otherwise find the old, invalid cell.
        const CellKey key{item, column};
        if (const auto known = m_cells.constFind(key); known != m_cells.cend())
            return QAccessible::accessibleInterface(*known);
        auto *made = item ? new KeyedTreeCell(tree(), *item, column) : new KeyedTreeCell(tree(), column);
        // Happens when the item is not in the tree's model or the column does not exist. The cell
        // is not registered yet, so plain delete is right here.
        if (!made->isValid()) {
            delete made;
            return nullptr;
        }
        // Registering hands the cell to Qt's cache; the map keeps just the id to find and release
        // it.
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void dropGoneCells()
    {
        for (auto it = m_cells.begin(); it != m_cells.end();) {
            QAccessibleInterface *known = QAccessible::accessibleInterface(it.value());
            // Header cells pass this test while their column exists, so removing nodes leaves them
            // alone. An id that Qt no longer knows is erased as well.
            if (known && known->isValid()) {
                ++it;
                continue;
            }
            QAccessible::deleteAccessibleInterface(it.value());
            // erase returns the next entry, so the loop advances only in the branch that keeps a
            // cell.
            it = m_cells.erase(it);
        }
    }

    using CellKey = std::pair<QTreeWidgetItem *, int>;
    mutable QHash<CellKey, QAccessible::Id> m_cells;
    // The context of the model's connections, which end with this interface.
    QObject m_watch;
};

QAccessibleInterface *keyedTreeFactory(const QString &, QObject *object)
{
    if (auto *tree = qobject_cast<KeyedTree *>(object))
        return new KeyedTreeAccessible(tree);
    // Null tells Qt that this factory does not serve the object, so other widgets get their usual
    // interfaces.
    return nullptr;
}

} // namespace

void InstallKeyedTreeAccessibility()
{
    // Every KeyedTree constructor calls this; the first call installs the factory for the whole
    // process and the later ones do nothing, even when they come from several threads.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(keyedTreeFactory); });
}

} // namespace qb
