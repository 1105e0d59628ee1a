#pragma once

#include "desktop/commands/historyselection.h"

namespace qb {

class FrmMain;

// The Schedule History window (frmViewer) as the main window and its desk host reach it.

// Shows the history window as the active child window of main, loading it when it is not open.
void ShowHistoryWindow(FrmMain &main);

// Reloads the Schedule History window (its Form_Load) when it is open; nothing otherwise.
void ReloadHistoryWindow();

// Refresh History: reloads the open window and expands the tree shown.
void RefreshHistoryWindow();

// The selected node of the history window's current tree; kind None when the window is not
// open or nothing is selected.
HistorySelection SelectedHistoryNode();

} // namespace qb
