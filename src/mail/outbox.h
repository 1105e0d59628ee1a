#pragma once

namespace qb::mail {

class MailMessage;
class MailSession;

// The session's outbox: where new messages are created.
class Outbox
{
public:
    explicit Outbox(MailSession& session) : m_session(session) {}

    MailMessage add();

private:
    MailSession& m_session;
};

} // namespace qb::mail
