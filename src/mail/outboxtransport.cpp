#include "mail/outboxtransport.h"

#include "mail/mailerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryFile>

#include <vmime/vmime.hpp>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace qb::mail {

namespace {

[[noreturn]] void fail(const QString& folder, const QString& why)
{
    throw MailError(MailError::GeneralFailure,
                    QStringLiteral("The message cannot be written to the Outbox folder \"%1\": %2")
                        .arg(folder, why));
}

} // namespace

OutboxTransport::OutboxTransport(QString folder) : m_folder(std::move(folder)) {}

int OutboxTransport::removeAbandoned(const QString& folder)
{
    int removed = 0;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(
             {QStringLiteral(".outgoing-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        bool ok = false;
        const qint64 pid = entry.fileName().section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
        // A process that still runs may be writing its message right now. A name without a
        // process id (written by an older version) is left for an hour.
        const bool gone = ok ? pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH
                             : entry.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        if (gone && QFile::remove(entry.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QString OutboxTransport::fileStem(const QDateTime& utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

void OutboxTransport::send(const std::shared_ptr<vmime::message>& message)
{
    if (!QDir().mkpath(m_folder))
        fail(m_folder, QStringLiteral("the folder cannot be created"));

    std::string bytes;
    vmime::utility::outputStreamStringAdapter out(bytes);
    message->generate(out);

    // A reader of the folder must never see half a message: write under a hidden name first,
    // one that names this process, so that what a killed process left can be told apart.
    QTemporaryFile part(QDir(m_folder).filePath(
        QStringLiteral(".outgoing-%1-XXXXXX").arg(QCoreApplication::applicationPid())));
    if (!part.open())
        fail(m_folder, part.errorString());
    if (part.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !part.flush() || ::fsync(part.handle()) != 0)
        fail(m_folder, part.errorString());
    part.close();

    const QString stem = fileStem(QDateTime::currentDateTimeUtc());
    for (int counter = 1; counter <= 9999; ++counter) {
        const QString target = QDir(m_folder).filePath(
            QStringLiteral("%1-%2.eml").arg(stem).arg(counter, 4, 10, QLatin1Char('0')));
        // QFile::rename never replaces an existing file, so a taken name just means: next one.
        if (QFile::rename(part.fileName(), target)) {
            part.setAutoRemove(false);
            return;
        }
        if (!QFile::exists(target))
            fail(m_folder, QStringLiteral("the file \"%1\" cannot be created").arg(target));
    }
    fail(m_folder, QStringLiteral("no free file name is left for this moment"));
}

} // namespace qb::mail
