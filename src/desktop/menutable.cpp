/*
 * Holds the menus as one flat table of rows and turns such a table into live QMenu and QAction
 * objects. Three small helpers make the rows, and the topLevel flag alone splits the list into
 * menus. BuildMenus walks the rows once, in order, keeping the menu last opened as the place for
 * the items that follow. Object names and slot names are plain strings, so both are matched only
 * at run time.
 */
#include "desktop/menutable.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>

namespace qb {

namespace {
// On a top-level row BuildMenus reads only the name, the caption and the hidden flag.
constexpr MenuRow Menu(const char *name, const char *caption, bool hidden = false)
{
    return MenuRow{name, caption, "", hidden, false, nullptr, true};
}
// The trailing arguments are positional, so a disabled item has to spell out its shortcut and
// hidden flag first, as mnuDesign does with "Ctrl+D", false, Disabled.
constexpr MenuRow Item(const char *name, const char *caption, const char *handler,
                       const char *shortcut = "", bool hidden = false, bool disabled = false)
{
    return MenuRow{name, caption, shortcut, hidden, disabled, handler, false};
}
// The caption "-" is what BuildMenus recognises as a separator; the name still lets code find the
// line and hide it.
constexpr MenuRow Dash(const char *name, bool hidden = false)
{
    return MenuRow{name, "-", "", hidden, false, nullptr, false};
}
constexpr bool Hidden = true;
constexpr bool Disabled = true;
} // namespace

const QList<MenuRow> &MainMenuRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold on to it.
    static const QList<MenuRow> rows{
        Menu("mnuFile", "&File"),
        Item("mnuDesktop", "&Show Desktop", "mnuDesktop_Click"),
        Dash("anoth"),
        Item("mnuEnd", "&Exit", "mnuEnd_Click", "Ctrl+X"),

        Menu("mnuTools", "&Tools"),
        Item("mnuAdd", "Single Report Wizard", "mnuAdd_Click", "Ctrl+A"),
        Item("mnuQuick", "Package Reports Wizard", "mnuQuick_Click", "Ctrl+R"),
        Dash("mnuDash"),
        Item("mnuPollInt", "Options", "mnuPollInt_Click", "Ctrl+E"),
        Item("mnuDesign", "Design Current", "mnuDesign_Click", "Ctrl+D", false, Disabled),
        Item("mnuView", "Schedule History", "mnuView_Click", "Ctrl+S"),

        Menu("mnuViewType", "&View"),
        Item("mnuIcons", "&Icons                  ", "mnuIcons_Click"),
        Item("mnuViewList", "&List", "mnuViewList_Click"),
        Item("mnuDetails", "&Details", "mnuDetails_Click"),
        Dash("mnuvDash"),
        Item("mnuRefHis", "Refresh History", "mnuRefHis_Click", "", false, Disabled),

        Menu("mnuWin", "&Windows"),
        Item("mnuCasc", "&Cascade", "mnuCasc_Click"),
        Item("mnuTile", "&Tile", "mnuTile_Click"),
        Item("mnuArr", "&Arrange Icnons", "mnuArr_Click"),

        Menu("mnuHelpTop", "&Help"),
        Item("mnuAbout", "About Quillbay...", "mnuAbout_Click"),
        Dash("mushu"),
        Item("mnuHelp", "Help...", "mnuHelp_Click", "F1"),
        Item("mnuSupport", "Support", "mnuSupport_Click"),

        Menu("mnuPop", "Popup", Hidden),
        Item("mnuExec", "Execute Schedule", "mnuExec_Click"),
        Dash("mnuDahs"),
        Item("mnuDel", "Delete schedule", "mnuDel_Click"),

        Menu("mnuPop2", "PopUp2", Hidden),
        Item("mnubView", "Run Report...", "mnubView_Click", "", Hidden),
        Item("mnuOutput", "View Output...", "mnuOutput_Click", "", Hidden),
        Dash("dntes"),
        Item("mnuEditPar", "Edit Parameters...", "mnuEditPar_Click", "", Hidden),
        Item("mnuDir", "Delete selection...", "mnuDir_Click"),

        Menu("mnuDeskRpt", "DeskPopRpt", Hidden),
        Item("mnuDeskView", "Run Report", "mnuDeskView_Click"),
        Item("mnuDeskExec", "Execute Schedule", "mnuDeskExec_Click"),
        Item("mnuDeskDel", "Delete Report", "mnuDeskDel_Click"),
        Dash("mnuDeskhash"),
        Item("mnuDeskProp", "Properties", "mnuDeskProp_Click"),

        Menu("mnuDeskFld", "DeskPopFld", Hidden),
        Item("mnuDeskNew", "New Folder", "mnuDeskNew_Click"),
        Item("mnuDeskOpen", "Open...", "mnuDeskOpen_Click"),
        Item("mnuRename", "Rename...", "mnuRename_Click"),
        Dash("mnuDeskhash2"),
        Item("mnuDeskDelfld", "Delete...", "mnuDeskDelfld_Click"),

        Menu("mnutb", "tbMenu", Hidden),
        Item("mnutbLoad", "Load Editor...", "mnutbLoad_Click"),
        Item("mnutbExit", "Exit", "mnutbExit_Click"),
        Dash("mnuExHash"),
        Item("mnuNothing", "Cancel Menu", nullptr),

        Menu("mnubtchPop2", "btchPop2", Hidden),
        Item("mnubtcRun", "Run Report...", "mnubtcRun_Click", "", Hidden),
        Item("mnubtcOutput", "View Output...", "mnubtcOutput_Click", "", Hidden),
        Dash("mnuhash99", Hidden),
        Item("mnubtcPar", "Edit Parameters...", "mnubtcPar_Click", "", Hidden),
        Item("mnubtcExec", "Execute Package...", "mnubtcExec_Click", "", Hidden),
        Item("mnubtcDelSel", "Delete Selection...", "mnubtcDelSel_Click"),
    };
    return rows;
}

void BuildMenus(QMenuBar *bar, QObject *handlers, const QList<MenuRow> &rows)
{
    // Null until the first top-level row, which is why a table must begin with one.
    QMenu *menu = nullptr;
    for (const MenuRow &row : rows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromLatin1(row.caption);
        if (row.topLevel) {
            // A menu that is only popped up has no place on the menu bar, where a screen reader
            // would find it as an entry without a name; it still belongs to the bar's window.
            if (row.hidden) {
                menu = new QMenu(caption, bar);
            } else {
                menu = bar->addMenu(caption);
            }
            menu->setObjectName(name);
            continue;
        }
        Q_ASSERT(menu);
        // A separator carries no text: the menus would draw it beside the line.
        const bool separator = caption == QLatin1String("-");
        // Either call makes the action a child of the menu, so it can be found by name through the
        // menu and is deleted with it.
        QAction *action = separator ? menu->addSeparator() : menu->addAction(caption);
        action->setObjectName(name);
        // Tests the first character, so a row without a shortcut needs an empty string here, not
        // nullptr.
        if (*row.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut), QKeySequence::PortableText));
        action->setVisible(!row.hidden);
        action->setEnabled(!row.disabled);
        // An item without a handler, such as mnuNothing, just closes its menu when chosen.
        if (row.handler) {
            const char *slot = row.handler;
            // The handlers object is also the connection's context, so the connection ends when
            // that object is destroyed. The lambda keeps the bare pointer to the slot's name, so
            // that text must outlive the connection. invokeMethod looks the name up at each
            // trigger and needs a slot or invokable method that takes no arguments; an unknown
            // name gives a warning at run time, not a compile error.
            QObject::connect(action, &QAction::triggered, handlers,
                             [handlers, slot] { QMetaObject::invokeMethod(handlers, slot); });
        }
    }
}

} // namespace qb
