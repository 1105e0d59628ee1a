#pragma once

#include <functional>

class QWidget;

namespace qb {

class KeyedItemList;

// The editors' windows as the main window and the desk windows open them. The editors library
// sits above this one, so qbx fills these in; a member left empty opens nothing.
struct EditorWindows
{
    // frmAddReport, the single-schedule wizard, shown without blocking.
    std::function<void()> scheduleWizard;
    // frmWiz, the package wizard, shown without blocking.
    std::function<void()> packageWizard;
    // frmProp for the schedule in g_PropReportID, shown without blocking; the desk window it was
    // opened from is disabled until it closes.
    std::function<void(QWidget *openerDesk)> scheduleProperties;
    // frmPar, modal, over g_CrReport for the opener named in g_ParCaller. openerList is the
    // opener's parameter list to rebuild on OK (frmAddReport.lsvPar, frmProp.lsvPar), or null.
    std::function<void(KeyedItemList *openerList)> parameterDialog;
};

} // namespace qb
