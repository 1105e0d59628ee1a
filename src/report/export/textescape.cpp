#include "textescape.h"

namespace qb::report {

QString escapeHtml(const QString& text)
{
    // Most cells hold nothing to escape: they are then shared, not copied.
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || u == '"' || u == '\'' || (u < 0x20 && u != '\t')) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\r': break;
        case '\n': out += QLatin1String("<br>"); break;
        default:
            // Control characters are not allowed in HTML text.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out;
}

QString escapeRtf(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\n') {
            out += QLatin1String("\\line ");
        } else if (u == '\t') {
            out += QLatin1String("\\tab ");
        } else if (u < 0x20) {
            if (u != '\r')
                out += QLatin1Char(' ');
        } else if (u < 0x80) {
            out += c;
        } else {
            // \u takes a signed 16-bit number; surrogate pairs go as two of them. The fallback
            // for readers without Unicode is the Latin-1 letter or "?", written as a hex escape
            // because some readers swallow the rest of the word after a plain one.
            const int fallback = u >= 0xA0 && u <= 0xFF ? u : '?';
            out += QLatin1String("\\u") + QString::number(static_cast<short>(u)) + QLatin1String("\\'")
                   + QString::number(fallback, 16).rightJustified(2, QLatin1Char('0'));
        }
    }
    return out;
}

} // namespace qb::report
