/*
 * Reads, checks and shows mail addresses. fromText() splits an optional name from the address and
 * accepts the result only when isValidAddress() does. The check is one of syntax: it goes through
 * the local part, then the domain, and asks no server whether the address exists.
 */
#include "mail/mailbox.h"

#include <QList>

namespace qb::mail {

QString Mailbox::display() const
{
    if (name.isEmpty())
        return address;
    return name + QStringLiteral(" <") + address + QLatin1Char('>');
}

bool Mailbox::isValidAddress(const QString& address)
{
    // local@domain with exactly one "@": a local part of the characters addresses are made of
    // (letters beyond ASCII included), dots only between them; a domain of labels of letters,
    // digits and hyphens (or an IDN's letters), or an address literal such as [192.0.2.1].
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // The first test refuses both a missing "@" (-1) and an empty local part (0). In "a@b@c" the
    // first "@" is at 1 and the last at 3, so it is refused.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1)
        return false;
    const QStringView local = QStringView(address).left(at);
    const QStringView domain = QStringView(address).mid(at + 1);
    if (local.size() > 64 || domain.size() > 255)
        return false;
    // The dot is allowed as a character here; where it may stand is checked after the loop.
    static const QString localSigns = QStringLiteral("!#$%&'*+-/=?^_`{|}~.");
    for (const QChar c : local) {
        const bool ascii = c.unicode() < 0x80;
        if (ascii ? !(c.isLetterOrNumber() || localSigns.contains(c))
                  : !(c.isLetterOrNumber() || c.isMark()))
            return false;
    }
    if (local.startsWith(QLatin1Char('.')) || local.endsWith(QLatin1Char('.')) ||
        local.contains(QLatin1String("..")))
        return false;
    if (domain.startsWith(QLatin1Char('[')) && domain.endsWith(QLatin1Char(']'))) {
        for (const QChar c : domain.mid(1, domain.size() - 2))
            if (!(c.isDigit() && c.unicode() < 0x80) && c != QLatin1Char('.') &&
                c != QLatin1Char(':') && !(c.unicode() < 0x80 && c.isLetter()))
                return false;
        // "[]" has size 2 and is refused as an empty literal.
        return domain.size() > 2;
    }
    // Splitting keeps empty parts, so "example..org" yields an empty label and is refused. A
    // single label such as "localhost" passes.
    for (const QStringView label : domain.split(QLatin1Char('.'))) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(QLatin1Char('-')) ||
            label.endsWith(QLatin1Char('-')))
            return false;
        for (const QChar c : label)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('-') ||
                  (c.unicode() >= 0x80 && c.isMark())))
                return false;
    }
    return true;
}

std::optional<Mailbox> Mailbox::fromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Runs after trimming, so a line break at the end is dropped while one inside the text makes
    // it unreadable.
    for (const QChar c : trimmed) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    Mailbox mailbox;
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('<'));
    if (open >= 0 && trimmed.endsWith(QLatin1Char('>'))) {
        mailbox.address = trimmed.mid(open + 1, trimmed.size() - open - 2).trimmed();
        mailbox.name = trimmed.left(open).trimmed();
        // The size test keeps a name that is a single quote mark from counting as its own opening
        // and closing quote.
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
