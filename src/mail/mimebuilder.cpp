/*
 * Turns a message and its sender into a VMime message that a transport can generate. build feeds
 * the addresses, subject, text and attachments to a VMime builder, then works on the constructed
 * result: message id, attachment names, priority fields and, last, the field order. Names and
 * subjects lose their line breaks on the way in, while the text keeps them in one uniform form.
 * Files that cannot be attached stop the build with a MailError before anything is constructed.
 */
#include "mail/mimebuilder.h"

#include "mail/localidentity.h"
#include "mail/mailbox.h"
#include "mail/mailerror.h"
#include "mail/mailmessage.h"
#include "mail/vmimeplatform.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include <vmime/contentDispositionField.hpp>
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
    // The pair goes first so that "a\r\nb" becomes "a b"; replacing the single characters first
    // would leave two spaces.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Gives each line the CRLF ending that mail text uses. Everything is reduced to "\n" first,
// because expanding "\n" directly would turn an existing "\r\n" into "\r\r\n".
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
    // Recipients::resolve puts the address into the name when the book gives none, so a name equal
    // to the address counts as no name and the address is not written twice.
    if (name.isEmpty() || name == address)
        return vmime::make_shared<vmime::mailbox>(email);
    return vmime::make_shared<vmime::mailbox>(
        *vmime::text::newFromString(utf8(oneLine(name)), vmime::charsets::UTF_8), email);
}

void appendField(vmime::message& message, const char* name, const char* value)
{
    message.getHeader()->appendField(vmime::headerFieldFactory::getInstance()->create(name, value));
}

// Date and From first, as mail clients write them (and as tools that sniff a file's type look
// for them), then the addresses, the subject and the rest in the order they were made.
void orderHeader(vmime::header& header)
{
    static const char* const leading[] = {"Date", "From",    "Sender",     "To",
                                          "Cc",   "Subject", "Message-Id", "Mime-Version"};
    // This vector shares ownership of the fields, which keeps them alive when removeAllFields
    // empties the header below.
    std::vector<std::shared_ptr<vmime::headerField>> fields = header.getFieldList();
    // Rank is the index in leading, compared without regard to case: Date is 0, Subject is 5, and
    // a field not listed gets 8. The sort must be stable because all unlisted fields tie at 8 and
    // have to keep the order they were made in.
    std::stable_sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) {
        auto rank = [](const std::shared_ptr<vmime::headerField>& field) {
            const std::size_t count = std::size(leading);
            for (std::size_t i = 0; i < count; ++i)
                if (vmime::utility::stringUtils::isStringEqualNoCase(field->getName(),
                                                                     std::string(leading[i])))
                    return i;
            return count;
        };
        return rank(a) < rank(b);
    });
    header.removeAllFields();
    for (const auto& field : fields)
        header.appendField(field);
}

// An id that names this machine: a time and a random part, then the full host name.
vmime::messageId newMessageId()
{
    // The time is milliseconds since the epoch in base 36. The random part is padded to 16 hex
    // digits, so 255 would read 00000000000000ff; it keeps ids apart that are made within the same
    // millisecond.
    const QString left =
        QStringLiteral("quillbay.%1.%2")
            .arg(QDateTime::currentMSecsSinceEpoch(), 0, 36)
            .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return vmime::messageId(utf8(left), utf8(LocalIdentity::fullHostName()));
}

// Mail clients read an attachment's name from the Content-Disposition's filename (RFC 2231's
// filename*= for names beyond ASCII, which older clients ignore, and the encoded-word form they
// read instead) or from the Content-Type's name: every attachment carries all of them.
void nameAttachments(vmime::message& message)
{
    const std::shared_ptr<vmime::body> body = message.getBody();
    for (std::size_t i = 0; i < body->getPartCount(); ++i) {
        const std::shared_ptr<vmime::header> header = body->getPartAt(i)->getHeader();
        // Parts without a disposition, or below without a file name in it, are not named
        // attachments and stay as they are.
        if (!header->hasField(vmime::fields::CONTENT_DISPOSITION))
            continue;
        const auto disposition = std::dynamic_pointer_cast<vmime::contentDispositionField>(
            header->getField(vmime::fields::CONTENT_DISPOSITION));
        if (!disposition || !disposition->hasFilename())
            continue;
        const auto type = std::dynamic_pointer_cast<vmime::parameterizedHeaderField>(
            header->getField(vmime::fields::CONTENT_TYPE));
        // getParameter adds the parameter when the Content-Type has none yet, so this both creates
        // and overwrites "name".
        if (type)
            type->getParameter("name")->setValue(disposition->getFilename());
    }
}

} // namespace

// Expects resolved recipients and only reads the message. The steps after construct() need the
// finished header and parts, so they cannot move ahead of it.
std::shared_ptr<vmime::message> MimeBuilder::build(const MailMessage& message,
                                                   const Mailbox& sender)
{
    // Comes before the other VMime calls. The mode set next belongs to VMime's default context,
    // not to this message, and takes effect when a transport generates the message, as
    // OutboxTransport::send does.
    ensureVmimePlatform();
    // Parameters beyond ASCII (attachment names) in both encoded forms mail clients read.
    vmime::generationContext::getDefaultContext().setEncodedParameterValueMode(
        vmime::generationContext::PARAMETER_VALUE_RFC2231_AND_RFC2047);
    vmime::messageBuilder builder;
    builder.setExpeditor(*vmimeMailbox(sender.name, sender.address));
    // An unresolved recipient still has an empty address, so Recipients::resolve must have
    // succeeded before this loop.
    for (const Recipient& recipient : message.recipients().list())
        builder.getRecipients().appendAddress(vmimeMailbox(recipient.name, recipient.address));
    builder.setSubject(
        *vmime::text::newFromString(utf8(oneLine(message.subject())), vmime::charsets::UTF_8));

    builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
    builder.getTextPart()->setText(
        vmime::make_shared<vmime::stringContentHandler>(utf8(crlfLines(message.text()))));

    std::vector<const Attachment*> ordered;
    for (const Attachment& attachment : message.attachments().list()) {
        // An attachment without a source file is left out silently rather than reported as
        // missing.
        if (!attachment.source.isEmpty())
            ordered.push_back(&attachment);
    }
    // Equal positions keep their list order: positions 5, 0, 5 come out as 0, then the first 5,
    // then the second.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Attachment* a, const Attachment* b) {
        return a->position < b->position;
    });

    const QMimeDatabase mimeTypes;
    for (const Attachment* attachment : ordered) {
        const QFileInfo file(attachment->source);
        // A folder exists too but cannot be attached, hence the second test.
        if (!file.exists() || !file.isFile())
            throw MailError(MailError::AttachmentNotFound,
                            QStringLiteral("The attachment file \"%1\" does not exist")
                                .arg(attachment->source));
        // Opening the file once up front reports a missing read permission with the system's own
        // reason.
        QFile probe(attachment->source);
        if (!probe.open(QIODevice::ReadOnly))
            throw MailError(MailError::AttachmentNotFound,
                            QStringLiteral("The attachment file \"%1\" cannot be read: %2")
                                .arg(attachment->source, probe.errorString()));
        probe.close();
        const QString type = mimeTypes.mimeTypeForFile(file).name();
        try {
            // VMime takes the path as bytes, so it is encoded the way Qt encodes local file names;
            // the absolute form does not depend on the working directory.
            auto part = vmime::make_shared<vmime::fileAttachment>(
                QFile::encodeName(file.absoluteFilePath()).toStdString(),
                vmime::mediaType(utf8(type)));
            // Only the last path component is sent, marked as UTF-8, so the recipient does not see
            // the sender's folders.
            part->getFileInfo().setFilename(
                vmime::word(utf8(file.fileName()), vmime::charsets::UTF_8));
            builder.appendAttachment(part);
        } catch (const vmime::exception& e) {
            // Covers a file that VMime cannot use although the probe could open it; callers get
            // the same error code as for a missing file.
            throw MailError(MailError::AttachmentNotFound,
                            QStringLiteral("The attachment file \"%1\" cannot be read: %2")
                                .arg(attachment->source, QString::fromStdString(e.what())));
        }
    }

    std::shared_ptr<vmime::message> mime = builder.construct();
    mime->getHeader()->MessageId()->setValue(newMessageId());
    nameAttachments(*mime);
    appendField(*mime, "X-Mailer", "Quillbay");
    // Any importance other than High or Low adds neither field.
    if (message.importance() == Importance::High) {
        appendField(*mime, "Importance", "high");
        appendField(*mime, "X-Priority", "1 (Highest)");
    } else if (message.importance() == Importance::Low) {
        appendField(*mime, "Importance", "low");
        appendField(*mime, "X-Priority", "5 (Lowest)");
    }
    // Has to stay the last change to the header, since fields appended afterwards would not be
    // sorted.
    orderHeader(*mime->getHeader());
    return mime;
}

} // namespace qb::mail
