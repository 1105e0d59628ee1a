/*
 * Runs the real desk commands against a list and a host that tests can inspect. An action sent to
 * a CommandDesk goes to DeskCommands, which works on that desk and on the RecordingDeskHost. The
 * host notes calls in order, and the desks it opens report back to the same host.
 */
#pragma once

#include "desktop/commands/deskcommands.h"
#include "desktop/commands/deskhost.h"
#include "desktop/commands/desklisting.h"
#include "engine/globals.h"
#include "listdesk.h"

#include <QPoint>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// The desk refers to the host and the host creates desks, so one of the two has to be declared
// ahead.
class RecordingDeskHost;

// A desk window as the commands see it, over a real keyed item list: what the commands do to it
// is read back from the list, its caption, its folder id and its toolbar state.
class CommandDesk final : public ListDesk
{
public:
    // The host is kept by reference and must outlive the desk.
    CommandDesk(RecordingDeskHost &host, const QString &folderId);

    void ComAction(int Action) override;
    void OpenPackage(const QString &Key) override { qb::AddPackageReportItems(*list(), Key); }
    void AddBatches() override { qb::AddPackageItems(*list()); }
    void lsvDesk_DblClick() override { ++doubleClicks; }
    // Positions run from 0 to 11; at() throws for others. All buttons start out disabled.
    void setToolbarButtonEnabled(int position, bool enabled) override { m_buttons.at(position) = enabled; }
    bool toolbarButtonEnabled(int position) const override { return m_buttons.at(position); }

    int doubleClicks = 0;

private:
    RecordingDeskHost &m_host;
    std::array<bool, 12> m_buttons{};
};

// The main window's side of the commands, recorded.
class RecordingDeskHost final : public qb::DeskHost
{
public:
    QStringList calls;
    qb::DeskPopup popup;
    qb::HistorySelection historyNode;
    // Owns the opened desks. The pointers handed out by openDeskWindow stay valid as the vector
    // grows, because only the unique_ptrs move.
    std::vector<std::unique_ptr<CommandDesk>> opened;

    qb::DeskWindow *openDeskWindow(const QString &folderId) override
    {
        // The global folder id is set before the desk is built, so it already holds the new folder
        // during construction.
        qb::g_CurFolderID = folderId;
        opened.push_back(std::make_unique<CommandDesk>(*this, folderId));
        calls << QStringLiteral("open ") + folderId;
        return opened.back().get();
    }
    void scheduleWizard() override { calls << QStringLiteral("scheduleWizard"); }
    void packageWizard() override { calls << QStringLiteral("packageWizard"); }
    void previewSchedule(int reportId) override { calls << QStringLiteral("preview %1").arg(reportId); }
    void showPreview() override { calls << QStringLiteral("showPreview"); }
    void history() override { calls << QStringLiteral("history"); }
    qb::HistorySelection selectedHistoryNode() const override { return historyNode; }
    void reloadHistory() override { calls << QStringLiteral("reloadHistory"); }
    void options() override { calls << QStringLiteral("options"); }
    void help() override { calls << QStringLiteral("help"); }
    void showPopup(const qb::DeskPopup &shown, const QPoint &) override
    {
        // Only the last popup is kept whole; the call list has just its menu name, and the
        // position is dropped.
        popup = shown;
        calls << QStringLiteral("popup ") + shown.menu;
    }
};

inline CommandDesk::CommandDesk(RecordingDeskHost &host, const QString &folderId)
    : ListDesk(1, QStringLiteral("Desktop"), folderId), m_host(host)
{
}

// Defined down here because passing m_host on as a DeskHost needs the complete host class. Each
// action gets a fresh DeskCommands, so that object carries nothing from one action to the next.
inline void CommandDesk::ComAction(int Action)
{
    qb::DeskCommands(*this, m_host).ComAction(Action);
}
