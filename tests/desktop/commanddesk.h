#pragma once

#include "desktop/commands/deskcommands.h"
#include "desktop/commands/deskhost.h"
#include "desktop/commands/desklisting.h"
#include "desktop/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/globals.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class RecordingDeskHost;

// A desk window as the commands see it, over a real keyed item list: what the commands do to it
// is read back from the list, its caption, its folder id and its toolbar state.
class CommandDesk final : public QWidget, public qb::DeskWindow
{
public:
    CommandDesk(RecordingDeskHost &host, const QString &folderId);

    int deskIndex() const override { return 1; }
    QString caption() const override { return m_caption; }
    void setCaption(const QString &caption) override { m_caption = caption; }
    QString folderId() const override { return m_folderId; }
    void setFolderId(const QString &folderId) override { m_folderId = folderId; }
    qb::KeyedItemList *list() const override { return m_list; }
    QWidget *widget() override { return this; }
    void ComAction(int Action) override;
    void OpenPackage(const QString &Key) override { qb::AddPackageReportItems(*m_list, Key); }
    void AddBatches() override { qb::AddPackageItems(*m_list); }
    void lsvDesk_DblClick() override { ++doubleClicks; }
    void setToolbarButtonEnabled(int position, bool enabled) override { m_buttons.at(position) = enabled; }
    bool toolbarButtonEnabled(int position) const override { return m_buttons.at(position); }

    int doubleClicks = 0;

private:
    RecordingDeskHost &m_host;
    qb::KeyedItemList *m_list;
    QString m_caption = QStringLiteral("Desktop");
    QString m_folderId;
    std::array<bool, 12> m_buttons{};
};

// The main window's side of the commands, recorded.
class RecordingDeskHost final : public qb::DeskHost
{
public:
    QStringList calls;
    qb::DeskPopup popup;
    std::vector<std::unique_ptr<CommandDesk>> opened;

    qb::DeskWindow *openDeskWindow(const QString &folderId) override
    {
        qb::g_CurFolderID = folderId;
        opened.push_back(std::make_unique<CommandDesk>(*this, folderId));
        calls << QStringLiteral("open ") + folderId;
        return opened.back().get();
    }
    void scheduleWizard() override { calls << QStringLiteral("scheduleWizard"); }
    void packageWizard() override { calls << QStringLiteral("packageWizard"); }
    void previewSchedule(int reportId) override { calls << QStringLiteral("preview %1").arg(reportId); }
    void previewPackageReport() override { calls << QStringLiteral("mnubtcRun"); }
    void deletePackageSelection() override { calls << QStringLiteral("mnubtcDelSel"); }
    void history() override { calls << QStringLiteral("history"); }
    void design() override { calls << QStringLiteral("design"); }
    void options() override { calls << QStringLiteral("options"); }
    void help() override { calls << QStringLiteral("help"); }
    void showPopup(const qb::DeskPopup &shown, const QPoint &) override
    {
        popup = shown;
        calls << QStringLiteral("popup ") + shown.menu;
    }
};

inline CommandDesk::CommandDesk(RecordingDeskHost &host, const QString &folderId)
    : m_host(host), m_list(new qb::KeyedItemList(this)), m_folderId(folderId)
{
    m_list->setObjectName(QStringLiteral("lsvDesk"));
}

inline void CommandDesk::ComAction(int Action)
{
    qb::DeskCommands(*this, m_host).ComAction(Action);
}
