#include "desktop/widgets/keyedtree.h"

#include "desktop/widgets/keyedtreeaccessible.h"
#include "desktop/widgets/popupkey.h"
#include "engine/engineerror.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace qb {

namespace {

// Keys are kept as UTF-8, about half the room of the UTF-16 they come in. Text that is not valid
// UTF-16 (a lone surrogate) has no exact UTF-8: such a key keeps its UTF-16 code units after a
// byte that UTF-8 never holds, so that every key still comes back exactly as it was given.
constexpr char RawKeyMark = '\xff';

QByteArray encodeKey(const QString &key)
{
    if (key.isValidUtf16())
        return key.toUtf8();
    QByteArray raw(1, RawKeyMark);
    raw.append(reinterpret_cast<const char *>(key.utf16()), key.size() * qsizetype(sizeof(char16_t)));
    return raw;
}

bool isRawKey(const QByteArray &key)
{
    return key.startsWith(RawKeyMark);
}

// The length in UTF-8 of valid UTF-16 text.
qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c)) {
            bytes += 4; // with the low surrogate that follows
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

QString decodeKey(const QByteArray &key)
{
    if (isRawKey(key))
        return QString(reinterpret_cast<const QChar *>(key.constData() + 1), (key.size() - 1) / 2);
    return QString::fromUtf8(key);
}

} // namespace

// One node: QTreeWidgetItem keeps its roles in lists of variants, which costs several times what
// a key, a text and two numbers need; a node keeps them in members instead. The text of most
// nodes is part of their key (a folder's name, a schedule's title with a number): such a node
// keeps only where in the key its text lies, and any other text is kept by the item itself.
class KeyedTree::Node final : public QTreeWidgetItem
{
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 1;

    Node(const QString &plainKey, QByteArray encodedKey, const QString &text, int picture, int selectedPicture,
         const QVariant &value)
        : QTreeWidgetItem(NodeType), key(tight(std::move(encodedKey))), value(value), picture(picture),
          selectedPicture(selectedPicture)
    {
        keepText(plainKey, text);
    }

    QVariant data(int column, int role) const override
    {
        if (column == 0) {
            if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_textAt >= 0)
                return QString::fromUtf8(key.constData() + m_textAt, m_textLength);
            if (role == Qt::DecorationRole) {
                const auto *tree = static_cast<const KeyedTree *>(treeWidget());
                return tree ? QVariant::fromValue(tree->pictureOf(*this)) : QVariant();
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            const QString text = value.toString();
            if (text == data(0, Qt::DisplayRole).toString())
                return;
            keepText(decodeKey(key), text);
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    // The picture to draw has changed (the node became or stopped being the current one).
    void pictureChanged() { emitDataChanged(); }

    const QByteArray key;
    QVariant value;
    const int picture;
    const int selectedPicture;

private:
    // The encoding leaves room to spare; the node keeps only the bytes.
    static QByteArray tight(QByteArray key)
    {
        key.squeeze();
        return key;
    }

    // plainKey: the key as it was given.
    void keepText(const QString &plainKey, const QString &text)
    {
        if (!isRawKey(key) && text.isValidUtf16()) {
            if (const qsizetype at = plainKey.lastIndexOf(text); at >= 0) {
                m_textAt = static_cast<int>(utf8Length(QStringView(plainKey).left(at)));
                m_textLength = static_cast<int>(utf8Length(text));
                return;
            }
        }
        m_textAt = -1;
        QTreeWidgetItem::setData(0, Qt::DisplayRole, text);
    }

    int m_textAt = -1;
    int m_textLength = 0;
};

KeyedTree::KeyedTree(QWidget *parent) : QTreeWidget(parent)
{
    InstallKeyedTreeAccessibility();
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

KeyedTree::~KeyedTree()
{
    qDeleteAll(m_waiting);
}

KeyedTree::Batch::~Batch()
{
    if (--m_tree.m_batches > 0 || m_tree.m_waiting.isEmpty())
        return;
    // One insertion for all; unlike inserting one child at a time it also gives the items no
    // list of roles, which a node does not use.
    m_tree.insertTopLevelItems(m_tree.topLevelItemCount(), m_tree.m_waiting);
    m_tree.m_waiting.clear();
}

KeyedTree::Node *KeyedTree::node(const QString &key) const
{
    const QByteArray probe = encodeKey(key);
    return m_nodes.value(KeyRef{&probe});
}

void KeyedTree::setPicture(int number, const QIcon &icon)
{
    // The nodes draw their pictures from this table when they are painted.
    m_pictures.insert(number, icon);
    viewport()->update();
}

QString KeyedTree::keyOf(const QTreeWidgetItem *item)
{
    return item && item->type() == Node::NodeType ? decodeKey(static_cast<const Node *>(item)->key) : QString();
}

QIcon KeyedTree::pictureOf(const Node &node) const
{
    int number = node.picture;
    if (node.selectedPicture > 0 && &node == currentItem())
        number = node.selectedPicture;
    return number > 0 ? m_pictures.value(number) : QIcon();
}

void KeyedTree::refreshPicture(QTreeWidgetItem *item)
{
    if (item->type() == Node::NodeType)
        static_cast<Node *>(item)->pictureChanged();
}

void KeyedTree::addNode(const QString &parentKey, const QString &key, const QString &text, int picture,
                        int selectedPicture, const QVariant &value)
{
    QByteArray encoded = encodeKey(key);
    if (m_nodes.contains(KeyRef{&encoded}))
        throw EngineError(KeyNotUniqueNumber, QStringLiteral("Key is not unique in collection"));
    Node *parent = nullptr;
    if (!parentKey.isEmpty()) {
        // Nodes come mostly in runs under one parent: the last one found is kept at hand.
        if (!m_lastParent || parentKey != m_lastParentKey) {
            m_lastParent = node(parentKey);
            m_lastParentKey = parentKey;
        }
        parent = m_lastParent;
        if (!parent)
            throw EngineError(ElementNotFoundNumber, QStringLiteral("Element not found"));
    }
    // Made whole before it joins the tree, so that the tree hears of it once.
    auto *item =
        new Node(key, std::move(encoded), text, picture, selectedPicture < 0 ? picture : selectedPicture, value);
    m_nodes.insert(KeyRef{&item->key}, item);
    if (parent)
        parent->addChild(item);
    else if (m_batches > 0)
        m_waiting.append(item);
    else
        addTopLevelItem(item);
}

void KeyedTree::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    if (item->type() == Node::NodeType)
        m_nodes.remove(KeyRef{&static_cast<Node *>(item)->key});
}

void KeyedTree::removeNode(const QString &key)
{
    QTreeWidgetItem *item = node(key);
    if (!item)
        return;
    m_lastParent = nullptr;
    forget(item);
    m_waiting.removeOne(item);
    delete item;
}

void KeyedTree::clearNodes()
{
    m_lastParent = nullptr;
    m_nodes.clear();
    qDeleteAll(m_waiting);
    m_waiting.clear();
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
    const Node *item = node(key);
    return item ? item->picture : 0;
}

int KeyedTree::selectedPicture(const QString &key) const
{
    const Node *item = node(key);
    return item ? item->selectedPicture : 0;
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
    if (Node *item = node(key))
        item->value = value;
}

QVariant KeyedTree::nodeData(const QString &key) const
{
    const Node *item = node(key);
    return item ? item->value : QVariant();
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
        emit popupRequested(selectedKey(), event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void KeyedTree::keyPressEvent(QKeyEvent *event)
{
    if (IsPopupKey(*event)) {
        event->accept();
        requestKeyboardPopup();
        return;
    }
    QTreeWidget::keyPressEvent(event);
    emit keyPressed(event->key());
}

void KeyedTree::contextMenuEvent(QContextMenuEvent *event)
{
    // The window system's own pop-up request from the keyboard; the mouse's is the right button's
    // release above.
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse)
        requestKeyboardPopup();
}

void KeyedTree::requestKeyboardPopup()
{
    // The menu is the current node's, as the right button's is the one under the mouse.
    if (QTreeWidgetItem *current = currentItem(); current && !current->isSelected())
        current->setSelected(true);
    const QRect node = currentItem() ? visualItemRect(currentItem()) : QRect();
    const QPoint at = node.isValid() ? node.center() : viewport()->rect().topLeft();
    emit popupRequested(selectedKey(), viewport()->mapToGlobal(at));
}

} // namespace qb
