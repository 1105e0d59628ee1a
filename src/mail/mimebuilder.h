#pragma once

#include <memory>

namespace vmime {
class message;
}

namespace qb::mail {

class MailMessage;
struct Mailbox;

// Turns a resolved message into its MIME form: the text first, then the attachments in the
// order of their positions.
class MimeBuilder
{
public:
    // Throws MailError(AttachmentNotFound) for an attachment whose file is missing or unreadable.
    static std::shared_ptr<vmime::message> build(const MailMessage& message, const Mailbox& sender);
};

} // namespace qb::mail
