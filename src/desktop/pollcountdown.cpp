#include "desktop/pollcountdown.h"

#include "engine/engineerror.h"

#include <QDebug>

#include <exception>

namespace qb {

PollCountdown::PollCountdown(qint16 &pollCount, const qint16 &poll, PollTickServices services)
    : m_pollCount(pollCount), m_poll(poll), m_services(std::move(services))
{
}

bool PollCountdown::tick()
{
    if (m_pollCount >= 1) {
        --m_pollCount;
        m_services.setToolTip(countToolTip(m_pollCount));
        m_services.processEvents();
        return false;
    }

    m_services.setToolTip(TrayPollingToolTip);
    m_services.processEvents();

    runGuarded("BatchReport", m_services.batchReport);
    runGuarded("Schedchk", m_services.schedchk);
    runGuarded("releasing the current report", m_services.releaseCurrentReport);

    // Each pass switches the timer on again on its own paths; one that failed on a path of its
    // own failure handling may not have, and the scheduler must keep polling.
    m_services.setTimerEnabled(true);
    m_pollCount = m_poll;
    m_services.setToolTip(countToolTip(m_pollCount));
    return true;
}

void PollCountdown::runGuarded(const char *passName, const std::function<void()> &pass)
{
    try {
        pass();
    } catch (const EngineError &e) {
        qWarning().noquote() << "Quillbay: an error occured in" << passName << "and was not handled:" << e.text();
    } catch (const std::exception &e) {
        qWarning().noquote() << "Quillbay: an error occured in" << passName << "and was not handled:"
                             << QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << "Quillbay: an unknown error occured in" << passName;
    }
}

} // namespace qb
