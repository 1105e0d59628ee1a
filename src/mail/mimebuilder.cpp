#include "mail/mimebuilder.h"

#include "mail/mailbox.h"
#include "mail/mailerror.h"
#include "mail/mailmessage.h"
#include "mail/vmimeplatform.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <vmime/vmime.hpp>

#include <algorithm>
#include <vector>

namespace qb::mail {

namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// A line break in a header value would start a new header of the sender's choosing.
QString oneLine(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString crlfLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

std::shared_ptr<vmime::mailbox> vmimeMailbox(const QString& name, const QString& address)
{
    const vmime::emailAddress email(utf8(address));
    if (name.isEmpty() || name == address)
        return vmime::make_shared<vmime::mailbox>(email);
    return vmime::make_shared<vmime::mailbox>(
        *vmime::text::newFromString(utf8(oneLine(name)), vmime::charsets::UTF_8), email);
}

void appendField(vmime::message& message, const char* name, const char* value)
{
    message.getHeader()->appendField(vmime::headerFieldFactory::getInstance()->create(name, value));
}

} // namespace

std::shared_ptr<vmime::message> MimeBuilder::build(const MailMessage& message,
                                                   const Mailbox& sender)
{
    ensureVmimePlatform();
    vmime::messageBuilder builder;
    builder.setExpeditor(*vmimeMailbox(sender.name, sender.address));
    for (const Recipient& recipient : message.recipients().list())
        builder.getRecipients().appendAddress(vmimeMailbox(recipient.name, recipient.address));
    builder.setSubject(
        *vmime::text::newFromString(utf8(oneLine(message.subject())), vmime::charsets::UTF_8));

    builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
    builder.getTextPart()->setText(
        vmime::make_shared<vmime::stringContentHandler>(utf8(crlfLines(message.text()))));

    std::vector<const Attachment*> ordered;
    for (const Attachment& attachment : message.attachments().list()) {
        if (!attachment.source.isEmpty())
            ordered.push_back(&attachment);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Attachment* a, const Attachment* b) {
        return a->position < b->position;
    });

    const QMimeDatabase mimeTypes;
    for (const Attachment* attachment : ordered) {
        const QFileInfo file(attachment->source);
        if (!file.exists() || !file.isFile())
            throw MailError(MailError::AttachmentNotFound,
                            QStringLiteral("The attachment file \"%1\" does not exist")
                                .arg(attachment->source));
        QFile probe(attachment->source);
        if (!probe.open(QIODevice::ReadOnly))
            throw MailError(MailError::AttachmentNotFound,
                            QStringLiteral("The attachment file \"%1\" cannot be read: %2")
                                .arg(attachment->source, probe.errorString()));
        probe.close();
        const QString type = mimeTypes.mimeTypeForFile(file).name();
        try {
            auto part = vmime::make_shared<vmime::fileAttachment>(
                QFile::encodeName(file.absoluteFilePath()).toStdString(),
                vmime::mediaType(utf8(type)));
            part->getFileInfo().setFilename(
                vmime::word(utf8(file.fileName()), vmime::charsets::UTF_8));
            builder.appendAttachment(part);
        } catch (const vmime::exception& e) {
            throw MailError(MailError::AttachmentNotFound,
                            QStringLiteral("The attachment file \"%1\" cannot be read: %2")
                                .arg(attachment->source, QString::fromStdString(e.what())));
        }
    }

    std::shared_ptr<vmime::message> mime = builder.construct();
    mime->getHeader()->MessageId()->setValue(vmime::messageId::generateId());
    appendField(*mime, "X-Mailer", "Quillbay");
    if (message.importance() == Importance::High) {
        appendField(*mime, "Importance", "high");
        appendField(*mime, "X-Priority", "1 (Highest)");
    } else if (message.importance() == Importance::Low) {
        appendField(*mime, "Importance", "low");
        appendField(*mime, "X-Priority", "5 (Lowest)");
    }
    return mime;
}

} // namespace qb::mail
