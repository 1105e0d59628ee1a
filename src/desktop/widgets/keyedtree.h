#pragma once

#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>

class QPoint;

namespace qb {

// The tree of the desk windows, the history window and the folder picker: nodes found by a key
// that occurs once, each with a text, a picture and a picture for its selected state chosen by
// number, and a value of the window's own (a role or an id) that the window reads back instead
// of parsing the text the user sees.
//
// The tree answers to its object name (tvwFolder, tvReports, tvBatch).
class KeyedTree final : public QTreeWidget
{
    Q_OBJECT

public:
    // The error number and text of adding a key the tree already holds, or under a parent key
    // it does not hold.
    static constexpr int KeyNotUniqueNumber = 35602;
    static constexpr int ElementNotFoundNumber = 35601;

    // While one is alive, the nodes added at the top level wait and join the tree together with
    // everything added under them when it goes, so that many nodes cost the view one insertion
    // instead of one each. Meanwhile the tree is only added to and read by key.
    class Batch
    {
    public:
        explicit Batch(KeyedTree &tree) : m_tree(tree) { ++m_tree.m_batches; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        KeyedTree &m_tree;
    };

    explicit KeyedTree(QWidget *parent = nullptr);
    ~KeyedTree() override;

    // The pictures, by number; 0 means no picture.
    void setPicture(int number, const QIcon &icon);

    // Adds a node at the end of the top level (empty parentKey) or under the node parentKey,
    // with its node data (see setNodeData). Throws EngineError 35602 when the key is already
    // there, 35601 when the parent is not.
    void addNode(const QString &parentKey, const QString &key, const QString &text, int picture,
                 int selectedPicture = -1, const QVariant &value = QVariant());
    bool contains(const QString &key) const { return node(key) != nullptr; }
    void removeNode(const QString &key);
    void clearNodes();
    int nodeCount() const { return static_cast<int>(m_nodes.size()); }

    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    int picture(const QString &key) const;
    int selectedPicture(const QString &key) const;
    // The parent's key; empty for a top-level node.
    QString parentKey(const QString &key) const;
    // Direct children in order.
    QStringList children(const QString &key) const;
    QStringList topLevelKeys() const;
    // Every key, depth first in tree order.
    QStringList allKeys() const;

    // The window's own value of a node (its role, an id).
    void setNodeData(const QString &key, const QVariant &value);
    QVariant nodeData(const QString &key) const;

    void expandNode(const QString &key, bool expanded = true);
    bool isNodeExpanded(const QString &key) const;

    QString selectedKey() const;
    void selectNode(const QString &key);

    // Where a node is drawn, in the viewport's coordinates (for tests that click it).
    QRect nodeRect(const QString &key) const;

signals:
    // A node clicked with the left button (after it became the selected one).
    void nodeClicked(const QString &key);
    void nodeDoubleClicked(const QString &key);
    // A right button released over the tree, after the node under the mouse (if any) was
    // selected; key is the selected node then, empty without one.
    void rightClicked(const QString &key, const QPoint &globalPos);
    // The pop-up menu asked for: by the right button as rightClicked says, at the mouse, or from the
    // keyboard (the Menu key, Shift+F10) for the selected node, beside it; key is the selected node.
    void popupRequested(const QString &key, const QPoint &globalPos);
    void keyPressed(int key);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A node's item: its key, text, picture numbers and value held once, in members, and its
    // picture drawn from the tree's pictures, so that a tree of many nodes costs little more
    // than its items.
    class Node;
    // The side map's key: the node's own key, pointed at rather than copied.
    struct KeyRef
    {
        const QByteArray *bytes;
        friend size_t qHash(const KeyRef &key, size_t seed) noexcept { return qHash(*key.bytes, seed); }
        friend bool operator==(const KeyRef &a, const KeyRef &b) noexcept { return *a.bytes == *b.bytes; }
    };

    Node *node(const QString &key) const;
    static QString keyOf(const QTreeWidgetItem *item);
    // The picture a node shows now: its selected picture while it is the current node.
    QIcon pictureOf(const Node &node) const;
    void refreshPicture(QTreeWidgetItem *item);
    void forget(QTreeWidgetItem *item);
    // A pop-up asked for from the keyboard, for the current node (selected first), beside it.
    void requestKeyboardPopup();

    QHash<KeyRef, Node *> m_nodes;
    QString m_lastParentKey;
    Node *m_lastParent = nullptr;
    // Top-level nodes added while a Batch is alive, not yet in the tree.
    int m_batches = 0;
    QList<QTreeWidgetItem *> m_waiting;
    QHash<int, QIcon> m_pictures;
};

} // namespace qb
