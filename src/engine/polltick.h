#pragma once

namespace qb {

class MainWindowSeam;

// One tick of the scheduler's Timer1: counts g_PollCount down and shows it in the tray icon's
// tooltip; when the count has run out, runs the package pass and then the single-schedule pass,
// releases the current report and starts the count again.
void PollTick(MainWindowSeam &window);

} // namespace qb
