#pragma once

#include "mail/attachments.h"
#include "mail/recipients.h"

#include <QString>

namespace qb::mail {

class MailSession;

enum class Importance
{
    Low = 0,
    Normal = 1,
    High = 2
};

// A message created in a session's outbox. The session must outlive it.
class MailMessage
{
public:
    explicit MailMessage(MailSession& session);

    void setSubject(const QString& subject) { m_subject = subject; }
    const QString& subject() const { return m_subject; }
    void setText(const QString& text) { m_text = text; }
    const QString& text() const { return m_text; }
    void setImportance(Importance importance) { m_importance = importance; }
    Importance importance() const { return m_importance; }

    Recipients& recipients() { return m_recipients; }
    const Recipients& recipients() const { return m_recipients; }
    Attachments& attachments() { return m_attachments; }
    const Attachments& attachments() const { return m_attachments; }

    // Resolves what is not resolved yet, builds the message and hands it to the session's
    // transport. Throws MailError; what the transport took before a failure stays sent.
    void send();

private:
    MailSession* m_session;
    QString m_subject;
    QString m_text;
    Importance m_importance = Importance::Normal;
    Recipients m_recipients;
    Attachments m_attachments;
};

} // namespace qb::mail
