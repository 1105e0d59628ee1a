#include "mail/mailbox.h"

namespace qb::mail {

QString Mailbox::display() const
{
    if (name.isEmpty())
        return address;
    return name + QStringLiteral(" <") + address + QLatin1Char('>');
}

bool Mailbox::isValidAddress(const QString& address)
{
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (const QChar c : address) {
        if (c.unicode() < 0x21 || c.unicode() == 0x7f || c.isSpace())
            return false;
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',') ||
            c == QLatin1Char(';') || c == QLatin1Char('"') || c == QLatin1Char('(') ||
            c == QLatin1Char(')') || c == QLatin1Char('\\'))
            return false;
    }
    const QStringView domain = QStringView(address).mid(at + 1);
    return !domain.startsWith(QLatin1Char('.')) && !domain.endsWith(QLatin1Char('.')) &&
           !domain.contains(QLatin1String(".."));
}

std::optional<Mailbox> Mailbox::fromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const QChar c : trimmed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    Mailbox mailbox;
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && trimmed.endsWith(QLatin1Char('>'))) {
        mailbox.address = trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed();
        mailbox.name = trimmed.left(open).trimmed();
        if (mailbox.name.size() >= 2 && mailbox.name.startsWith(QLatin1Char('"')) &&
            mailbox.name.endsWith(QLatin1Char('"')))
            mailbox.name = mailbox.name.mid(1, mailbox.name.size() - 2);
        if (mailbox.name.contains(QLatin1Char('<')) || mailbox.name.contains(QLatin1Char('>')))
            return std::nullopt;
    } else {
        mailbox.address = trimmed;
    }
    if (!isValidAddress(mailbox.address))
        return std::nullopt;
    return mailbox;
}

} // namespace qb::mail
