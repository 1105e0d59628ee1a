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
    QByteArray value;   // raw bytes, still encoded and escaped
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

std::optional<Property> parseLine(const QByteArray& line)
{
    // The name and its parameters end at the first colon outside a quoted parameter value.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    Property property;
    QStringList head = QString::fromLatin1(line.left(colon)).split(QLatin1Char(';'));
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

QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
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
    return out;
}

// Text in the charset a line names. Without one, UTF-8 (vCard 3.0 and 4.0 have nothing else),
// or Windows-1252 for bytes that are no UTF-8, as old 2.1 exports write them.
QString decodeText(const QByteArray& bytes, const QString& charset)
{
    if (!charset.isEmpty() && charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError() || !charset.isEmpty())
        return text;
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? QString(windows.decode(bytes)) : text;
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

// The value as text, still escaped: quoted-printable undone, then read in the line's charset.
// A file that was UTF-16 is UTF-8 by now, so only quoted-printable bytes keep their charset.
QString rawText(const Property& property, bool recoded)
{
    const QString charset = paramValue(property.params, QLatin1String("CHARSET"));
    if (isQuotedPrintable(property.params))
        return decodeText(decodeQuotedPrintable(property.value), charset);
    return decodeText(property.value, recoded ? QString() : charset);
}

QString textValue(const Property& property, bool recoded)
{
    return unescape(rawText(property, recoded)).trimmed();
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
    // N holds family;given;additional;prefix;suffix, with escaped separators inside each. A name
    // is written given, additional, family and suffix: the honorific prefix (Dr., Mrs.) is no
    // part of the name a user types to find the contact.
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
    for (int index : {1, 2, 0, 4}) {
        // A component may list several values ("Anna,Maria"); they are words of the name.
        const QString word =
            unescape(parts.at(index)).replace(QLatin1Char(','), QLatin1Char(' ')).simplified();
        if (!word.isEmpty())
            words << word;
    }
    return words.join(QLatin1Char(' '));
}

// The file as UTF-8 or single-byte text: a UTF-16 file (with its byte-order mark, or without
// one but with the zero bytes that give it away) is recoded first.
QByteArray asBytes(const QByteArray& data, bool* recoded)
{
    *recoded = false;
    if (data.startsWith("\xef\xbb\xbf"))
        return data.mid(3);
    std::optional<QStringConverter::Encoding> utf16;
    if (data.startsWith("\xff\xfe"))
        utf16 = QStringConverter::Utf16LE;
    else if (data.startsWith("\xfe\xff"))
        utf16 = QStringConverter::Utf16BE;
    else if (data.size() >= 2 && data.at(0) != '\0' && data.at(1) == '\0')
        utf16 = QStringConverter::Utf16LE;
    else if (data.size() >= 2 && data.at(0) == '\0' && data.at(1) != '\0')
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return data;
    *recoded = true;
    QStringDecoder decoder(*utf16);
    QString text = decoder.decode(data);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.toUtf8();
}

QList<QByteArray> logicalLines(const QByteArray& bytes)
{
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');

    QList<QByteArray> lines;
    bool softBreak = false; // a quoted-printable line ending in "=" goes on in the next line
    for (const QByteArray& physical : text.split('\n')) {
        if (!lines.isEmpty() && softBreak) {
            lines.last().chop(1);
            lines.last() += physical;
        } else if (!lines.isEmpty() && !physical.isEmpty() &&
                   (physical.at(0) == ' ' || physical.at(0) == '\t')) {
            lines.last() += physical.mid(1);
        } else {
            lines << physical;
        }
        const QByteArray& last = lines.last();
        softBreak = last.endsWith('=') &&
                    last.left(last.indexOf(':') + 1).toUpper().contains("QUOTED-PRINTABLE");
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
    bool recoded = false;
    const QByteArray bytes = asBytes(data, &recoded);

    for (const QByteArray& line : logicalLines(bytes)) {
        const std::optional<Property> property = parseLine(line);
        if (!property)
            continue;
        const QByteArray value = property->value.trimmed().toUpper();
        if (property->name == QLatin1String("BEGIN") && value == "VCARD") {
            inCard = true;
            fullName.clear();
            nName.clear();
            emails.clear();
        } else if (property->name == QLatin1String("END") && value == "VCARD") {
            if (inCard && !emails.isEmpty()) {
                std::stable_sort(emails.begin(), emails.end(),
                                 [](const auto& a, const auto& b) { return a.first < b.first; });
                VCardEntry entry;
                entry.fullName = !fullName.isEmpty() ? fullName
                                 : !nName.isEmpty()  ? nName
                                                     : emails.first().second;
                // One form for "Björn" however the file composed it, so that names compare.
                entry.fullName = entry.fullName.normalized(QString::NormalizationForm_C);
                for (const auto& email : emails)
                    entry.emails << email.second;
                entries << entry;
            }
            inCard = false;
        } else if (!inCard) {
            continue;
        } else if (property->name == QLatin1String("FN")) {
            fullName = textValue(*property, recoded);
        } else if (property->name == QLatin1String("N")) {
            nName = nameFromN(rawText(*property, recoded));
        } else if (property->name == QLatin1String("EMAIL")) {
            QString email = textValue(*property, recoded);
            if (email.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                email = email.mid(7);
            if (!email.isEmpty())
                emails.append({preference(property->params), email});
        }
    }
    return entries;
}

} // namespace qb::mail
