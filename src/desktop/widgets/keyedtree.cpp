#include "desktop/widgets/keyedtree.h"

#include "engine/engineerror.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qb {

namespace {
constexpr int KeyRole = Qt::UserRole + 1;
constexpr int PictureRole = Qt::UserRole + 2;
constexpr int SelectedPictureRole = Qt::UserRole + 3;
constexpr int NodeDataRole = Qt::UserRole + 4;
} // namespace

KeyedTree::KeyedTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setIconSize(QSize(16, 16));
    // A long name scrolls into view instead of being cut off.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The picture follows the selection: a node may have its own picture while it is selected.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now, QTreeWidgetItem *before) {
        if (before)
            refreshPicture(before);
        if (now)
            refreshPicture(now);
    });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int) { emit nodeClicked(keyOf(item)); });
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { emit nodeDoubleClicked(keyOf(item)); });
}

void KeyedTree::setPicture(int number, const QIcon &icon)
{
    m_pictures.insert(number, icon);
    for (QTreeWidgetItem *item : std::as_const(m_nodes))
        refreshPicture(item);
}

QString KeyedTree::keyOf(const QTreeWidgetItem *item) const
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

void KeyedTree::refreshPicture(QTreeWidgetItem *item)
{
    const bool selected = item == currentItem();
    int number = item->data(0, PictureRole).toInt();
    const int selectedNumber = item->data(0, SelectedPictureRole).toInt();
    if (selected && selectedNumber > 0)
        number = selectedNumber;
    item->setIcon(0, number > 0 ? m_pictures.value(number) : QIcon());
}

void KeyedTree::addNode(const QString &parentKey, const QString &key, const QString &text, int picture,
                        int selectedPicture)
{
    if (m_nodes.contains(key))
        throw EngineError(KeyNotUniqueNumber, QStringLiteral("Key is not unique in collection"));
    QTreeWidgetItem *parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = node(parentKey);
        if (!parent)
            throw EngineError(ElementNotFoundNumber, QStringLiteral("Element not found"));
    }
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    item->setData(0, PictureRole, picture);
    item->setData(0, SelectedPictureRole, selectedPicture < 0 ? picture : selectedPicture);
    m_nodes.insert(key, item);
    refreshPicture(item);
}

void KeyedTree::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    m_nodes.remove(keyOf(item));
}

void KeyedTree::removeNode(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    if (!item)
        return;
    forget(item);
    delete item;
}

void KeyedTree::clearNodes()
{
    m_nodes.clear();
    clear();
}

QString KeyedTree::text(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item ? item->text(0) : QString();
}

void KeyedTree::setText(const QString &key, const QString &text)
{
    if (QTreeWidgetItem *item = node(key))
        item->setText(0, text);
}

int KeyedTree::picture(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item ? item->data(0, PictureRole).toInt() : 0;
}

int KeyedTree::selectedPicture(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item ? item->data(0, SelectedPictureRole).toInt() : 0;
}

QString KeyedTree::parentKey(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item ? keyOf(item->parent()) : QString();
}

QStringList KeyedTree::children(const QString &key) const
{
    QStringList keys;
    if (const QTreeWidgetItem *item = node(key))
        for (int i = 0; i < item->childCount(); ++i)
            keys << keyOf(item->child(i));
    return keys;
}

QStringList KeyedTree::topLevelKeys() const
{
    QStringList keys;
    for (int i = 0; i < topLevelItemCount(); ++i)
        keys << keyOf(topLevelItem(i));
    return keys;
}

QStringList KeyedTree::allKeys() const
{
    QStringList keys;
    for (QTreeWidgetItemIterator it(const_cast<KeyedTree *>(this)); *it; ++it)
        keys << keyOf(*it);
    return keys;
}

void KeyedTree::setNodeData(const QString &key, const QVariant &value)
{
    if (QTreeWidgetItem *item = node(key))
        item->setData(0, NodeDataRole, value);
}

QVariant KeyedTree::nodeData(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item ? item->data(0, NodeDataRole) : QVariant();
}

void KeyedTree::expandNode(const QString &key, bool expanded)
{
    if (QTreeWidgetItem *item = node(key))
        item->setExpanded(expanded);
}

bool KeyedTree::isNodeExpanded(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item && item->isExpanded();
}

QString KeyedTree::selectedKey() const
{
    QTreeWidgetItem *item = currentItem();
    return item && item->isSelected() ? keyOf(item) : QString();
}

void KeyedTree::selectNode(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
}

QRect KeyedTree::nodeRect(const QString &key) const
{
    const QTreeWidgetItem *item = node(key);
    return item ? visualItemRect(item) : QRect();
}

void KeyedTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The menu acts on the node under the mouse, not on whichever node was selected before.
        if (QTreeWidgetItem *under = itemAt(event->position().toPoint())) {
            setCurrentItem(under);
            under->setSelected(true);
        }
        QTreeWidget::mouseReleaseEvent(event);
        emit rightClicked(selectedKey(), event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void KeyedTree::keyPressEvent(QKeyEvent *event)
{
    QTreeWidget::keyPressEvent(event);
    emit keyPressed(event->key());
}

} // namespace qb
