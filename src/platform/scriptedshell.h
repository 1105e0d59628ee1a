#pragma once

#include "platform/shell.h"

#include <QList>

#include <deque>

namespace qb {

// Stands in for the shell in tests: records every request and answers with the queued return
// codes (success when none is queued).
class ScriptedShell final : public Shell
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
    };

    int execute(const ShellRequest &request) override
    {
        m_requests.append(request);
        if (m_codes.empty())
            return shellcode::Success;
        const int code = m_codes.front();
        m_codes.pop_front();
        return code;
    }
    bool startProgram(const QString &program, const QStringList &arguments) override
    {
        m_started.append(Started{program, arguments});
        return m_startSucceeds;
    }

    void queueCode(int code) { m_codes.push_back(code); }
    void setStartSucceeds(bool succeeds) { m_startSucceeds = succeeds; }
    const QList<ShellRequest> &requests() const { return m_requests; }
    const QList<Started> &started() const { return m_started; }

private:
    QList<ShellRequest> m_requests;
    QList<Started> m_started;
    std::deque<int> m_codes;
    bool m_startSucceeds = true;
};

} // namespace qb
