#include "mail/vcardreader.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace qb::mail {

namespace {

struct Property
{
    QString name;       // upper case, without its group
    QStringList params; // upper case, as written: "TYPE=INTERNET", "PREF", "PREF=1"
    QString value;      // raw, still escaped
};

bool isQuotedPrintable(const QStringList& params)
{
    return params.contains(QLatin1String("ENCODING=QUOTED-PRINTABLE")) ||
           params.contains(QLatin1String("QUOTED-PRINTABLE"));
}

QString paramValue(const QStringList& params, QLatin1String key)
{
    for (const QString& param : params) {
        if (param.startsWith(key) && param.size() > key.size() &&
            param.at(key.size()) == QLatin1Char('='))
            return param.mid(key.size() + 1);
    }
    return {};
}

std::optional<Property> parseLine(const QString& line)
{
    // The name and its parameters end at the first colon outside a quoted parameter value.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (line.at(i) == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    Property property;
    QStringList head = line.left(colon).split(QLatin1Char(';'));
    QString name = head.takeFirst().trimmed().toUpper();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    property.name = name;
    for (const QString& param : head) {
        // "TYPE=INTERNET,PREF" lists several values under one key.
        const QString upper = param.trimmed().toUpper().remove(QLatin1Char('"'));
        const qsizetype eq = upper.indexOf(QLatin1Char('='));
        if (eq > 0 && upper.contains(QLatin1Char(','))) {
            const QString key = upper.left(eq + 1);
            for (const QString& part : upper.mid(eq + 1).split(QLatin1Char(',')))
                property.params << key + part.trimmed();
        } else {
            property.params << upper;
        }
    }
    property.value = line.mid(colon + 1);
    return property;
}

QString decodeQuotedPrintable(const QString& value, const QString& charset)
{
    const QByteArray in = value.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(byte));
                i += 2;
                continue;
            }
        }
        out.append(in.at(i));
    }
    const QByteArray name = charset.isEmpty() ? QByteArray("UTF-8") : charset.toLatin1();
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(out);
}

QString unescape(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            if (next == QLatin1Char('n') || next == QLatin1Char('N'))
                out += QLatin1Char('\n');
            else
                out += next;
        } else {
            out += c;
        }
    }
    return out;
}

QString textValue(const Property& property)
{
    if (isQuotedPrintable(property.params))
        return unescape(decodeQuotedPrintable(
                            property.value, paramValue(property.params, QLatin1String("CHARSET"))))
            .trimmed();
    return unescape(property.value).trimmed();
}

// Lower numbers first; an address without preference comes after every preferred one.
int preference(const QStringList& params)
{
    if (params.contains(QLatin1String("PREF")) || params.contains(QLatin1String("TYPE=PREF")))
        return 1;
    bool ok = false;
    const int pref = paramValue(params, QLatin1String("PREF")).toInt(&ok);
    return ok ? pref : 1000;
}

QString nameFromN(const QString& raw)
{
    // N holds family;given;additional;prefix;suffix, with escaped separators inside each.
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == QLatin1Char('\\') && i + 1 < raw.size()) {
            current += raw.at(i);
            current += raw.at(++i);
        } else if (raw.at(i) == QLatin1Char(';')) {
            parts << current;
            current.clear();
        } else {
            current += raw.at(i);
        }
    }
    parts << current;
    while (parts.size() < 5)
        parts << QString();
    QStringList words;
    for (int index : {3, 1, 2, 0, 4}) {
        const QString word = unescape(parts.at(index)).trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words.join(QLatin1Char(' '));
}

QStringList logicalLines(const QByteArray& data)
{
    QString text = QString::fromUtf8(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QStringList lines;
    bool softBreak = false; // a quoted-printable line ending in "=" goes on in the next line
    for (const QString& physical : text.split(QLatin1Char('\n'))) {
        if (!lines.isEmpty() && softBreak) {
            lines.last().chop(1);
            lines.last() += physical;
        } else if (!lines.isEmpty() && !physical.isEmpty() &&
                   (physical.at(0) == QLatin1Char(' ') || physical.at(0) == QLatin1Char('\t'))) {
            lines.last() += physical.mid(1);
        } else {
            lines << physical;
        }
        const QString& last = lines.last();
        softBreak =
            last.endsWith(QLatin1Char('=')) && last.left(last.indexOf(QLatin1Char(':')) + 1)
                                                   .toUpper()
                                                   .contains(QLatin1String("QUOTED-PRINTABLE"));
    }
    return lines;
}

} // namespace

QList<VCardEntry> VCardReader::read(const QByteArray& data)
{
    QList<VCardEntry> entries;
    bool inCard = false;
    QString fullName;
    QString nName;
    QList<std::pair<int, QString>> emails;

    for (const QString& line : logicalLines(data)) {
        const std::optional<Property> property = parseLine(line);
        if (!property)
            continue;
        const QString value = property->value.trimmed().toUpper();
        if (property->name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            inCard = true;
            fullName.clear();
            nName.clear();
            emails.clear();
        } else if (property->name == QLatin1String("END") && value == QLatin1String("VCARD")) {
            if (inCard && !emails.isEmpty()) {
                std::stable_sort(emails.begin(), emails.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                VCardEntry entry;
                entry.fullName = !fullName.isEmpty() ? fullName
                                 : !nName.isEmpty()  ? nName
                                                     : emails.first().second;
                for (const auto& email : emails)
                    entry.emails << email.second;
                entries << entry;
            }
            inCard = false;
        } else if (!inCard) {
            continue;
        } else if (property->name == QLatin1String("FN")) {
            fullName = textValue(*property);
        } else if (property->name == QLatin1String("N")) {
            Property raw = *property;
            if (isQuotedPrintable(raw.params))
                raw.value = decodeQuotedPrintable(raw.value,
                                                  paramValue(raw.params, QLatin1String("CHARSET")));
            nName = nameFromN(raw.value);
        } else if (property->name == QLatin1String("EMAIL")) {
            QString email = textValue(*property);
            if (email.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                email = email.mid(7);
            if (!email.isEmpty())
                emails.append({preference(property->params), email});
        }
    }
    return entries;
}

} // namespace qb::mail
