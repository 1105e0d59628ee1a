#pragma once

#include "engine/runmail.h"

#include <QString>

#include <functional>

namespace qb::mail {
struct MailProfile;
}

namespace qb {

// The mail profile's key in the settings store, beside the program's settings, and its values.
inline const QString MailProfileKey = QStringLiteral("Software\\Marrowfield\\Quillbay\\Mail");

// The mail profile from the settings store; the password is recovered from its protected form.
// A password found in the clear (typed into the settings file by hand) is written back protected
// and used as it stands. Raises PlatformError when a protected password cannot be recovered, and
// MailError(InvalidProfile) when the settings file does not read (after a brief wait for a file
// caught while someone rewrites it).
mail::MailProfile ReadMailProfile();

// The text of the box the senders show when the mail system fails.
inline const QString MailFailureText =
    QStringLiteral("Your mailbox is over the limit or the Exchange Server is down! Sending mail failed");

// Where that box goes. By default it is the standard message box, which waits for a user. A
// scheduler process has nobody waiting at it: its main window installs a box that stays on
// screen without waiting, so that one failed mail does not hold every later run. Without one, a
// scheduler only logs the text and shows it as the tray icon's tooltip. An empty function
// restores the default.
void SetMailFailureNotice(std::function<void(const QString &)> notice);

// The mail procedures. None lets an error through: each returns false after a failure.
// Package mail: recipients 1..RecipientCount of g_Recipients, files 1..AttachmentCount of g_Attach.
bool SendMailBatch(const QString &Message, const QString &Subject, int RecipientCount, int AttachmentCount);
// One file to a RecipientList, split at ";".
bool SendMailFile(const QString &Message, const QString &Subject, const QString &SendTo,
                  const QString &FilePath);
// One text message, the alerts: to every entry of Recipient (RecipientEntries), so that an alert
// address of two names picked from the book reaches both. An entry that does not resolve is left
// out and named on standard error, as long as another one resolves. Any HighFlag but "" asks for
// high importance. An alert that cannot be sent at all says why on standard error, with its text.
bool SendMail(const QString &Body, const QString &Recipient, const QString &Subject, const QString &HighFlag);

// Appends the names chosen from the address book, each followed by ";", to the box's text; a
// box whose text does not end in ";" gets one before the first name. A cancel leaves the box as
// it was; any other failure shows "AN ERROR OCCURED. " and the error.
template <class Box>
    requires requires(Box &box) { box.setText(box.text()); }
void PickRecipients(Box &box);
QString PickRecipients(const QString &boxText);

// The recipients of a RecipientList, as SendMailFile and the packages split it: every field at
// ";", whether or not the last one has its ";" (Sales;Audit and Sales;Audit; both give Sales and
// Audit). An empty field between two ";" is kept, so the mail fails on it rather than go to
// fewer people than the list names.
QStringList SplitRecipientList(const QString &list);

// Every entry of a recipient list: each text between ";" that is not blank, trimmed, whether or
// not the last one has its ";". What the engine's mail destination and the alerts send to.
QStringList RecipientEntries(const QString &list);

// The mail procedures as the runs call them.
class ProgramMail final : public RunMail
{
public:
    bool SendMailBatch(const QString &message, const QString &subject, int recipientCount,
                       int attachmentCount) override;
    bool SendMailFile(const QString &message, const QString &subject, const QString &sendTo,
                      const QString &filePath) override;
    bool SendMail(const QString &body, const QString &recipient, const QString &subject,
                  const QString &highFlag) override;
    ErrorInfo lastFailure() const override;
};

template <class Box>
    requires requires(Box &box) { box.setText(box.text()); }
void PickRecipients(Box &box)
{
    const QString picked = PickRecipients(box.text());
    if (picked != box.text())
        box.setText(picked);
}

} // namespace qb
