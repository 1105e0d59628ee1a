#pragma once

#include "desktop/commands/historyselection.h"

#include <functional>

namespace qb {

class DeskWindow;
class KeyedItemList;

// "Edit Parameters..." on a report of a package: opens the report as the current report, shows
// the parameter dialog with the stored values by position (the dialog's opener tag "frmViewer"),
// and after OK replaces the report's stored values in one transaction, one per parameter field.
// Cancel, or a value its field's type refuses, stores nothing.
class PackageParameterEdit
{
public:
    // The modal parameter dialog over g_CrReport (the editors' frmPar); nothing is shown and
    // nothing stored without one.
    using ParameterDialog = std::function<void(KeyedItemList *openerList)>;

    explicit PackageParameterEdit(ParameterDialog dialog);

    void fromDesk(const DeskWindow *desk);
    void fromHistory(const HistorySelection &node);
    void edit(int detailId);

private:
    ParameterDialog m_dialog;
};

} // namespace qb
