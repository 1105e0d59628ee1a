#pragma once

#include "desktop/historyaccess.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QMdiSubWindow;
class QTabWidget;

namespace qb {

class FrmMain;
class KeyedTree;

// frmViewer, the Schedule History window: on tab "Single Reports" the tree tvReports of the
// single schedules by frequency, each with its recurrence and its newest runs; on tab "Package
// Reports" the tree tvBatch of the packages by frequency, each with its recurrence (holding its
// newest runs) and its member reports. A right click pops up the main window's menus for the
// node under the mouse. One instance, a child window of the main window.
class FrmViewer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int SingleReportsTab = 0;
    static constexpr int PackageReportsTab = 1;

    // The open history window, or null.
    static FrmViewer *instance();
    // Shows the history window as the active child window of main, loading it first when it is
    // not open.
    static FrmViewer *showIn(FrmMain &main);

    ~FrmViewer() override;

    // Loads or reloads both trees from the database. A failure shows its box; what the trees
    // hold then stays shown.
    void Form_Load();
    // Builds the package tree anew when the package tab is current (the tab control calls it
    // when the user changes the tab).
    void vwTab_Click(int PreviousTab);
    // Every node of the current tab's tree expanded.
    void expandCurrentTree();

    HistorySelection selectedNode() const;
    KeyedTree *reportsTree() const { return tvReports; }
    KeyedTree *batchTree() const { return tvBatch; }
    QTabWidget *tabs() const { return vwTab; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    explicit FrmViewer(FrmMain &main);
    void buildPackageTree();
    void tvReports_MouseUp(const QString &key, const QPoint &globalPos);
    void tvBatch_MouseUp(const QString &key, const QPoint &globalPos);
    void noteActivated(QMdiSubWindow *window);

    FrmMain &m_main;
    QPointer<QAction> m_refreshItem;
    QTabWidget *vwTab = nullptr;
    KeyedTree *tvReports = nullptr;
    KeyedTree *tvBatch = nullptr;
    int m_tab = PackageReportsTab;
    bool m_loaded = false;
};

} // namespace qb
