#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractItemView;
class QListView;
class QModelIndex;
class QPoint;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace qb {

class KeyedListDelegate;
class KeyedListProxy;

// The item list of the desk windows, the history window and the editors: items found by a key
// that occurs once, each with a text, a large and a small picture chosen by number from the
// list's pictures, and detail texts for the columns after the first. It shows its items in four
// presentations (large icons, small icons, list, details table) over one model, so switching
// never reloads the items.
//
// The list answers to its object name (lsvDesk, lsvPar, ...); tests find it with findChild.
class KeyedItemList final : public QWidget
{
    Q_OBJECT

public:
    enum View
    {
        LargeIcons = 0,
        SmallIcons = 1,
        List = 2,
        Details = 3
    };
    enum Arrange
    {
        ArrangeNone = 0,
        ArrangeLeft = 1,
        ArrangeTop = 2
    };

    // The error number and text of adding a key the list already holds.
    static constexpr int KeyNotUniqueNumber = 35602;

    // How an edit of an item's text ends: the handler gets the item's key and the entered text
    // (empty when the user pressed Esc), may replace the text, and may ask for the edit to start
    // again (a refused name).
    struct LabelEdit
    {
        QString key;
        QString newString;
        bool editAgain = false;
    };
    using AfterLabelEdit = std::function<void(LabelEdit &edit)>;

    explicit KeyedItemList(QWidget *parent = nullptr);
    ~KeyedItemList() override;

    // The pictures, by number; 0 means no picture. One icon serves both sizes.
    void setPicture(int number, const QIcon &icon);

    // Adds an item at the end. Throws EngineError 35602 "Key is not unique in collection" when
    // the key is already listed. smallIcon 0: no picture in the small presentations.
    void addItem(const QString &key, const QString &text, int largeIcon, int smallIcon);
    void addItem(const QString &key, const QString &text, int icon) { addItem(key, text, icon, icon); }
    // Detail text of column 1 and up (column 0 is the item's text).
    void setSubItem(const QString &key, int column, const QString &text);
    bool contains(const QString &key) const { return m_items.contains(key); }
    // Gives an item another key in its place (an unsaved item that got its stored row). Throws
    // EngineError 35602 when newKey is already listed; nothing happens when key is not.
    void setKey(const QString &key, const QString &newKey);
    void removeItem(const QString &key);
    void clear();
    int count() const;
    // Keys in the order the list shows them.
    QStringList keys() const;
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    // The large picture's number: what tells the kinds of item apart.
    int icon(const QString &key) const;
    int smallIcon(const QString &key) const;
    QString subItem(const QString &key, int column) const;

    // The selected item, or empty.
    QString selectedKey() const;
    void select(const QString &key);

    // Columns of the details table, in order; the first is the items' texts.
    void addColumn(const QString &caption);
    void clearColumns();
    int columnCount() const;
    QString columnCaption(int column) const;
    // The width of a column of the details table, in pixels.
    void setColumnWidth(int column, int pixels);
    // Each column of the details table as wide as its caption and texts need, up to maxWidth
    // pixels; the last one takes the room that is left.
    void fitColumnsToContents(int maxWidth = 320);
    int columnWidth(int column) const;

    void setView(View view);
    View view() const { return m_view; }
    // What a screen reader calls the list: the name of the list and of each view that shows it,
    // for the reader meets the view.
    void setListName(const QString &name);
    void setArrange(Arrange arrange);
    Arrange arrange() const { return m_arrange; }
    void setHideColumnHeaders(bool hide);
    bool hideColumnHeaders() const { return m_hideHeaders; }
    void setFullRowSelect(bool on);
    bool fullRowSelect() const { return m_fullRowSelect; }
    void setAllowColumnReorder(bool on);
    bool allowColumnReorder() const { return m_allowReorder; }
    // Sorting by a column (0: the items' texts), ascending unless told otherwise.
    void setSortKey(int column);
    int sortKey() const { return m_sortKey; }
    void setSorted(bool on);
    bool sorted() const { return m_sorted; }
    void setSortOrder(Qt::SortOrder order);

    // In-place editing of an item's text; the edit starts once the event loop runs.
    void setAfterLabelEdit(AfterLabelEdit handler) { m_afterLabelEdit = std::move(handler); }
    void startLabelEdit(const QString &key);
    // Whether a click on the selected item starts an edit by itself (off by default).
    void setEditOnSecondClick(bool on);
    bool isEditing() const;

    // The view that shows the items now (for tests that click and type into it).
    QWidget *currentView() const;
    // Where an item is drawn in the current view, in this widget's coordinates (empty if hidden).
    QRect itemRect(const QString &key) const;

signals:
    void itemClicked();
    void itemDoubleClicked();
    // A right button released over the list, after the item under the mouse (if any) was selected.
    void rightClicked(const QPoint &globalPos);
    // The pop-up menu asked for: by the right button as rightClicked says, at the mouse, or from the
    // keyboard (the Menu key, Shift+F10) for the current item, beside it.
    void popupRequested(const QPoint &globalPos);
    // The current or the selected item changed, however that came: a click, the keys, the
    // accessibility layer, the program.
    void selectionChanged();
    // A column header clicked; column counts from 0.
    void columnClicked(int column);
    // A key pressed in the list (Qt::Key).
    void keyPressed(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class KeyedListDelegate;
    QStandardItem *item(const QString &key) const;
    QString keyOf(const QModelIndex &index) const;
    void applyView();
    void applySort();
    void finishEdit(const QModelIndex &index, QString text);
    // Selects the current item for a pop-up asked for from the keyboard, and says where the pop-up
    // opens: beside that item, on the screen.
    QPoint keyboardPopupPosition(QAbstractItemView *view) const;

    QStandardItemModel *m_model = nullptr;
    KeyedListProxy *m_proxy = nullptr;
    // One per view: a delegate tells the view it serves when an edit ends, and a view warns about
    // editors that are not its own.
    KeyedListDelegate *m_iconsDelegate = nullptr;
    KeyedListDelegate *m_detailsDelegate = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_icons = nullptr;
    QTreeView *m_details = nullptr;
    QHash<QString, QStandardItem *> m_items;
    QHash<int, QIcon> m_pictures;
    QStringList m_columns;
    View m_view = LargeIcons;
    Arrange m_arrange = ArrangeTop;
    bool m_hideHeaders = false;
    bool m_fullRowSelect = false;
    bool m_allowReorder = false;
    int m_sortKey = 0;
    bool m_sorted = false;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_editOnSecondClick = false;
    AfterLabelEdit m_afterLabelEdit;
};

} // namespace qb
