#include "engine/polltick.h"

#include "engine/batchreport.h"
#include "engine/enginereport.h"
#include "engine/globals.h"
#include "engine/mainwindowseam.h"
#include "engine/schedchk.h"

#include <QCoreApplication>

namespace qb {

void PollTick(MainWindowSeam &window)
{
    if (g_PollCount >= 1) {
        --g_PollCount;
        window.setTrayToolTip(QLatin1String("Time to poll: ") + QString::number(g_PollCount));
        QCoreApplication::processEvents();
        return;
    }
    window.setTrayToolTip(QStringLiteral("Report Scheduler polling..."));
    QCoreApplication::processEvents();
    // The passes record their own failures; whatever escapes them still must not end the
    // scheduler, which goes on polling.
    try {
        BatchReport();
    } catch (...) {
    }
    try {
        Schedchk();
    } catch (...) {
    }
    g_CrReport.reset();
    g_PollCount = g_Poll;
    window.setTrayToolTip(QLatin1String("Time to poll: ") + QString::number(g_PollCount));
}

} // namespace qb
