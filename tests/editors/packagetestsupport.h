#pragma once

#include "listdesk.h"

#include "desktop/commands/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/globals.h"
#include "engine/recordset.h"
#include "platform/clock.h"
#include "platform/messageprompt.h"

#include <QDir>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>

// What the package wizard and properties dialog tests share.
namespace pkgtest {

// A clock each reading of which is one second later than the one before, so the program's
// waits of whole seconds pass at once and the moment still stays near the one it started at.
class SteppingClock final : public qb::Clock
{
public:
    explicit SteppingClock(QDateTime start) : m_now(std::move(start)) {}
    QDateTime now() const override
    {
        m_now = m_now.addSecs(1);
        if (onRead)
            onRead();
        return m_now;
    }

    // Runs at every reading: a test's way in while the program waits.
    std::function<void()> onRead;

private:
    mutable QDateTime m_now;
};

// Passes every message box on to the scripted prompts, after telling the test it is shown.
class WatchedMessages final : public qb::MessagePrompt
{
public:
    WatchedMessages(qb::MessagePrompt &inner, std::function<void(const QString &)> onShow)
        : m_inner(inner), m_onShow(std::move(onShow))
    {
    }
    qb::MessageAnswer showMessage(const QString &text, const QString &caption, qb::MessageIcon icon,
                                  qb::MessageButtons buttons) override
    {
        m_onShow(text);
        return m_inner.showMessage(text, caption, icon, buttons);
    }

private:
    qb::MessagePrompt &m_inner;
    std::function<void(const QString &)> m_onShow;
};

// A desk window as the editors see it: a caption, the real lsvDesk list, the toolbar's enabled
// states by position, and AddBatches listing the packages as the desk window does.
class RecordingDesk final : public ListDesk
{
public:
    explicit RecordingDesk(int index = 1) : ListDesk(index) { setObjectName(QStringLiteral("frmDesk")); }

    void AddBatches() override
    {
        ++addBatchesCalls;
        for (qb::RecordSet rs(QStringLiteral("SELECT ReportID, BatchName FROM ReportBatch")); !rs.eof();
             rs.moveNext()) {
            const QString key = QStringLiteral("Pckg:") + rs.text(QStringLiteral("ReportID"));
            if (!list()->contains(key))
                list()->addItem(key, rs.text(QStringLiteral("BatchName")), DeskIconPackage);
        }
    }
    void setToolbarButtonEnabled(int position, bool enabled) override { m_buttons[position] = enabled; }
    bool toolbarButtonEnabled(int position) const override
    {
        const auto it = m_buttons.find(position);
        return it == m_buttons.end() || it->second;
    }

    int addBatchesCalls = 0;

private:
    std::map<int, bool> m_buttons;
};

// The example reports and their database the build makes.
inline QString example(const QString &name)
{
    return QDir(QStringLiteral(QB_EXAMPLES_DIR)).absoluteFilePath(name);
}

} // namespace pkgtest
