#pragma once

#include <functional>

class QWidget;

namespace qb {

class DeskWindow;

// "Properties": hands the selected schedule's id to the properties dialog (g_PropReportID) and
// opens it without blocking.
class OpenScheduleProperties
{
public:
    // Opens the properties dialog for g_PropReportID; gets the desk window it was opened from.
    using Opener = std::function<void(QWidget *openerDesk)>;

    explicit OpenScheduleProperties(Opener open) : m_open(std::move(open)) {}

    // Without a selected item nothing opens. An item that is no schedule opens the dialog on "0".
    void fromDesk(DeskWindow *desk);

private:
    Opener m_open;
};

} // namespace qb
