#pragma once

#include "desktop/commands/deskwindow.h"
#include "engine/lookups.h"

#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QToolBar;

namespace qb {

class DeskCommands;
class DeskHost;
class FrmMain;
class KeyedTree;

// A desk window: the folder tree tvwFolder, the list lsvDesk of one folder's schedules and
// sub-folders (at the root also the packages) or of one package's reports, and the toolbar
// Toolbar1 of the commands on them. Any number are open at once inside the main window, each
// with an index of its own kept as text. Each keeps the id of the folder it lists; the shared
// g_CurFolderID only hands that id over to a window while it loads.
class FrmDesk final : public QWidget, public DeskWindow, public DeskList
{
    Q_OBJECT
public:
    // Loads at once: the window lists the folder g_CurFolderID names.
    FrmDesk(int index, FrmMain &main, QWidget *parent = nullptr);
    ~FrmDesk() override;

    const QString &indexText() const { return m_indexText; }

    // DeskWindow
    int deskIndex() const override { return m_indexText.toInt(); }
    QString caption() const override { return windowTitle(); }
    void setCaption(const QString &caption) override;
    QString folderId() const override { return m_folderId; }
    void setFolderId(const QString &folderId) override;
    KeyedItemList *list() const override { return m_list; }
    QWidget *widget() override { return this; }
    void ComAction(int Action) override;
    void OpenPackage(const QString &Key) override;
    void AddBatches() override;
    void lsvDesk_DblClick() override;
    void setToolbarButtonEnabled(int position, bool enabled) override;
    bool toolbarButtonEnabled(int position) const override;

    // DeskList, for FillDesk
    void clearItems() override;
    void addItem(const QString &key, const QString &text, int icon) override;

    KeyedTree *tree() const { return m_tree; }
    QToolBar *toolbar() const { return m_toolbar; }
    // Toolbar1's button at a position from 1 (a separator at 4 and 7).
    QAction *toolbarButton(int position) const;

    void BuildTree();
    void AddChildren(int ParentID, const QString &ParentKey);
    void tvwFolder_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void buildToolbar();
    void lsvDesk_Click();
    void lsvDesk_ColumnClick(int column);
    void lsvDesk_MouseUp(const QPoint &globalPos);
    void keyDown(int key);
    void updateNewFolderButton();

    QString m_indexText;
    QString m_folderId;
    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, 11> m_buttons{};
    KeyedTree *m_tree = nullptr;
    KeyedItemList *m_list = nullptr;
    std::unique_ptr<DeskHost> m_host;
    std::unique_ptr<DeskCommands> m_commands;
    bool m_placed = false;
};

} // namespace qb
