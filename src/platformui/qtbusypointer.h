#pragma once

#include "platform/busypointer.h"

namespace qb {

// The hourglass as Qt's wait cursor: over the whole application, and over one widget.
class QtBusyPointer final : public BusyPointer
{
public:
    ~QtBusyPointer() override;
    void setScreenBusy(bool busy) override;
    void setWidgetBusy(QObject *widget, bool busy) override;

private:
    bool m_screenBusy = false;
};

} // namespace qb
