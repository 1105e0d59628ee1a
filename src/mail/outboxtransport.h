#pragma once

#include "mail/mailtransport.h"

#include <QDateTime>
#include <QString>

namespace qb::mail {

// Writes each message as an .eml file into a folder. Names start with the UTC time stamp so
// that they sort by time; a counter keeps two messages of the same millisecond apart, and a
// file is only ever renamed onto a free name, so nothing is overwritten.
class OutboxTransport : public MailTransport
{
public:
    explicit OutboxTransport(QString folder);

    void send(const std::shared_ptr<vmime::message>& message) override;

    static QString fileStem(const QDateTime& utc);

    // Removes the half-written messages (.outgoing-PID-...) of processes that no longer run,
    // such as a scheduler that was killed while it wrote; returns how many.
    static int removeAbandoned(const QString& folder);

private:
    QString m_folder;
};

} // namespace qb::mail
