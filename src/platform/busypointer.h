#pragma once

class QObject;

namespace qb {

// The hourglass: over the whole screen, and over one widget (a desk window's list) that keeps
// its own pointer.
class BusyPointer
{
public:
    virtual ~BusyPointer() = default;
    virtual void setScreenBusy(bool busy) = 0;
    virtual void setWidgetBusy(QObject *widget, bool busy) = 0;
};

// Remembers the pointer states for tests and headless runs.
class ScriptedBusyPointer final : public BusyPointer
{
public:
    void setScreenBusy(bool busy) override
    {
        m_screenBusy = busy;
        ++m_screenChanges;
    }
    void setWidgetBusy(QObject *widget, bool busy) override
    {
        m_lastWidget = widget;
        m_widgetBusy = busy;
        ++m_widgetChanges;
    }

    bool screenBusy() const { return m_screenBusy; }
    bool widgetBusy() const { return m_widgetBusy; }
    QObject *lastWidget() const { return m_lastWidget; }
    int screenChanges() const { return m_screenChanges; }
    int widgetChanges() const { return m_widgetChanges; }

private:
    bool m_screenBusy = false;
    bool m_widgetBusy = false;
    QObject *m_lastWidget = nullptr;
    int m_screenChanges = 0;
    int m_widgetChanges = 0;
};

} // namespace qb
