#include "engine/mailprocedures.h"

#include "engine/enginecontext.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/packageattachments.h"
#include "engine/programfolder.h"
#include "engine/registry.h"
#include "engine/sharedprocedures.h"
#include "engine/standarderror.h"
#include "mail/mailerror.h"
#include "mail/mailmessage.h"
#include "mail/mailprofile.h"
#include "mail/mailsession.h"
#include "platform/dataprotection.h"

#include <QHash>
#include <QFileInfo>
#include <QDir>

namespace qb {

namespace {

constexpr int SubscriptOutOfRange = 9;

std::function<void(const QString &)> &mailFailureNotice()
{
    static std::function<void(const QString &)> notice;
    return notice;
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

bool isMailSystemDown(qint64 number)
{
    return number == mail::MailError::GeneralFailure || number == mail::MailError::ProviderFailure;
}

void showMailFailure()
{
    if (mailFailureNotice()) {
        mailFailureNotice()(MailFailureText);
        return;
    }
    // Nobody waits at a scheduler process: a box that waits for a click would hold every later
    // run. The notice goes to the tray icon's tooltip and the standard error instead.
    if (context().schedulerMode) {
        if (MainWindowSeam *window = context().loadedMainWindow())
            window->setTrayToolTip(MailFailureText);
        qWarning("%s", qPrintable(MailFailureText));
        return;
    }
    if (MessagePrompt *messages = context().prompts.messages)
        messages->showMessage(MailFailureText, AppTitle, MessageIcon::None, MessageButtons::OK);
}

// The failure of the last send that returned false, for the runs' history rows.
ErrorInfo& lastMailFailure()
{
    static ErrorInfo failure;
    return failure;
}

// The senders' failure handling: the box for the mail system's two failures; for any other the
// alert, when the sender is one that sends it.
bool failed(std::exception_ptr error, bool alert)
{
    const ErrorInfo failure = describeError(error);
    if (isMailSystemDown(failure.number))
        showMailFailure();
    else if (alert)
        SendMail(QLatin1String("An error occured in SendMailBatch. ") + failure.description
                     + QLatin1String(" [") + QString::number(failure.number) + u']',
                 g_AlertWho, QStringLiteral("Pagewick Error"), QStringLiteral("1"));
    // Kept after the alert, whose own failure must not take this one's place.
    lastMailFailure() = failure;
    return false;
}

// An alert is the last word on a failure: when it cannot go out, standard error keeps both why
// and what it would have said.
bool alertFailed(std::exception_ptr error, const QString &subject, const QString &body)
{
    const ErrorInfo failure = describeError(error);
    TellStandardError(
        QStringLiteral("The alert \"%1\" could not be sent: %2. It said: %3").arg(subject, failure.text(), body));
    return failed(error, false);
}

struct Session
{
    mail::MailSession session{ProgramFolder()};
    Session() { session.logon(ReadMailProfile()); }
};

} // namespace

mail::MailProfile ReadMailProfile()
{
    // A settings file that does not read is no empty profile: taken for one, every mail would
    // land in the Outbox and count as sent. One reading gives all four values, so they belong
    // to one version of the file.
    QStringList values;
    try {
        values = ReadRegStringsChecked(HKEY_LOCAL_MACHINE, MailProfileKey,
                                       {QStringLiteral("Transport"), QStringLiteral("Sender"), QStringLiteral("User"),
                                        QStringLiteral("Password")});
    } catch (const PlatformError &e) {
        throw mail::MailError(mail::MailError::InvalidProfile,
                              QLatin1String("The mail profile cannot be read. ") + e.description());
    }
    mail::MailProfile profile;
    profile.transport = values.at(0);
    profile.sender = values.at(1);
    profile.user = values.at(2);
    const QString stored = values.at(3);
    if (stored.isEmpty() || DataProtection::isProtected(stored)) {
        profile.password = stored.isEmpty() ? QString() : DataProtection::unprotect(stored);
        return profile;
    }
    // A password typed into the settings file by hand is in the clear there: it is replaced by
    // its protected form at once, and this session goes on with the value as typed. When the key
    // cannot be made the password still works, and protecting it is tried again next time.
    profile.password = stored;
    try {
        WriteRegString(HKEY_LOCAL_MACHINE, MailProfileKey, QStringLiteral("Password"),
                       DataProtection::protect(stored));
    } catch (const PlatformError &) {
    }
    return profile;
}

void SetMailFailureNotice(std::function<void(const QString &)> notice)
{
    mailFailureNotice() = std::move(notice);
}

QStringList SplitRecipientList(const QString &list)
{
    QStringList recipients = list.split(u';');
    // Only the nothing after a final ";" is no entry; an empty one between two ";" stays, and is
    // refused as a recipient that does not resolve.
    if (recipients.size() > 1 && recipients.last().trimmed().isEmpty())
        recipients.removeLast();
    return recipients;
}

QStringList RecipientEntries(const QString &list)
{
    QStringList entries;
    for (const QString &entry : list.split(u';'))
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    return entries;
}

bool SendMailBatch(const QString &Message, const QString &Subject, int RecipientCount, int AttachmentCount)
{
    try {
        Session s;
        mail::MailMessage message = s.session.outbox().add();
        message.setSubject(Subject);
        message.setText(Message);
        for (int i = 1; i <= RecipientCount; ++i) {
            if (i >= g_Recipients.size())
                throw EngineError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            message.recipients().add(g_Recipients.at(i));
        }
        message.recipients().resolve(s.session.addressBook());
        for (int i = 1; i <= AttachmentCount; ++i) {
            if (i > MaxPackageAttachments)
                throw EngineError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
            mail::Attachment &attachment = message.attachments().add();
            attachment.position = i + int(Message.size());
            attachment.source = g_Attach[i];
        }
        message.send();
        return true;
    } catch (...) {
        return failed(std::current_exception(), true);
    }
}

bool SendMailFile(const QString &Message, const QString &Subject, const QString &SendTo, const QString &FilePath)
{
    try {
        Session s;
        mail::MailMessage message = s.session.outbox().add();
        message.setSubject(Subject);
        message.setText(Message);
        for (const QString &recipient : SplitRecipientList(SendTo))
            message.recipients().add(recipient);
        message.recipients().resolve(s.session.addressBook());
        mail::Attachment &attachment = message.attachments().add();
        attachment.position = 1 + int(Message.size());
        attachment.source = FilePath;
        message.send();
        return true;
    } catch (...) {
        return failed(std::current_exception(), true);
    }
}

bool SendMail(const QString &Body, const QString &Recipient, const QString &Subject, const QString &HighFlag)
{
    try {
        Session s;
        mail::MailMessage message = s.session.outbox().add();
        message.setSubject(Subject);
        message.setText(Body);
        const QStringList entries = RecipientEntries(Recipient);
        if (entries.isEmpty())
            throw mail::MailError(mail::MailError::UnresolvedRecipient,
                                  QStringLiteral("The alert address is empty (Tools > Options sets it)"));
        // One stale name must not keep the alert from the others.
        QStringList leftOut;
        for (const QString &entry : entries) {
            try {
                s.session.addressBook().resolve(entry);
                message.recipients().add(entry);
            } catch (const mail::MailError &e) {
                if (e.number() != mail::MailError::UnresolvedRecipient)
                    throw;
                leftOut << e.description();
            }
        }
        if (message.recipients().count() == 0)
            throw mail::MailError(mail::MailError::UnresolvedRecipient, leftOut.join(QLatin1String("; ")));
        if (!HighFlag.isEmpty())
            message.setImportance(mail::Importance::High);
        message.recipients().resolve(s.session.addressBook());
        message.send();
        for (const QString &reason : leftOut)
            TellStandardError(
                QStringLiteral("The alert \"%1\" did not go to one of its recipients: %2").arg(Subject, reason));
        return true;
    } catch (...) {
        return alertFailed(std::current_exception(), Subject, Body);
    }
}

QString PickRecipients(const QString &boxText)
{
    QString text = boxText;
    try {
        Session s;
        // The message only holds the chosen names; it is never sent.
        mail::MailMessage message = s.session.outbox().add();
        const mail::AddressBook &book = s.session.addressBook();
        const QList<mail::Mailbox> contacts = book.pickList();
        if (contacts.isEmpty()) {
            // Nothing to choose from: say where the book is looked for rather than show an empty
            // list.
            const QString path = QDir::toNativeSeparators(
                QDir(s.session.programFolder()).filePath(mail::AddressBook::fileName()));
            const QString why =
                QFileInfo::exists(path)
                    ? QStringLiteral("The address book %1 holds no contact with a mail address.")
                          .arg(path)
                    : QStringLiteral(
                          "There is no address book: Quillbay looks for the contacts in %1, and "
                          "there "
                          "is no such file. Export your contacts from your mail client as a vCard "
                          "file and save it there.")
                          .arg(path);
            if (MessagePrompt* messages = context().prompts.messages)
                messages->showMessage(why, AppTitle, MessageIcon::Information, MessageButtons::OK);
            return text;
        }
        // The list shows each name with its address, in order; the box takes the names.
        QStringList shown;
        QHash<QString, QString> nameOf;
        for (const mail::Mailbox& contact : contacts) {
            const QString line = contact.address.isEmpty()
                                     ? contact.name + QStringLiteral(" (no valid mail address)")
                                     : contact.name + QStringLiteral(" <") + contact.address + u'>';
            shown << line;
            nameOf.insert(line, contact.name);
        }
        ChoicePrompt *choices = context().prompts.choices;
        const std::optional<QStringList> chosen =
            choices ? choices->chooseNames(QStringLiteral("Address Book"), shown) : std::nullopt;
        if (!chosen)
            return text; // cancelled
        for (const QString& line : *chosen)
            message.recipients().add(nameOf.value(line, line));
        // A box whose last entry has no ";" yet (a single address typed in) gets one before the
        // first name, which would otherwise run into that entry and make one recipient of two.
        if (message.recipients().count() > 0) {
            const QString kept = trimmedEnd(text);
            if (!kept.isEmpty() && !kept.endsWith(u';'))
                text = kept + u';';
        }
        for (int i = 1; i <= message.recipients().count(); ++i)
            text += message.recipients().item(i).name + u';';
    } catch (...) {
        const ErrorInfo failure = describeError(std::current_exception());
        if (failure.number != mail::MailError::UserCancel) {
            if (MessagePrompt *messages = context().prompts.messages)
                messages->showMessage(QLatin1String("AN ERROR OCCURED. ") + failure.description
                                          + QLatin1String(" [") + QString::number(failure.number) + u']',
                                      AppTitle, MessageIcon::Exclamation, MessageButtons::OK);
        }
    }
    return text;
}

bool ProgramMail::SendMailBatch(const QString &m, const QString &s, int r, int a) { return qb::SendMailBatch(m, s, r, a); }
bool ProgramMail::SendMailFile(const QString &m, const QString &s, const QString &t, const QString &f)
{
    return qb::SendMailFile(m, s, t, f);
}
bool ProgramMail::SendMail(const QString &b, const QString &r, const QString &s, const QString &h)
{
    return qb::SendMail(b, r, s, h);
}
ErrorInfo ProgramMail::lastFailure() const
{
    return lastMailFailure();
}

} // namespace qb
