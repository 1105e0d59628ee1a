#include "exceldateformat.h"

namespace qb::report {

namespace {

qsizetype runLength(const QString& text, qsizetype at)
{
    qsizetype n = 1;
    while (at + n < text.size() && text.at(at + n) == text.at(at))
        ++n;
    return n;
}

// A character Excel shows as it is, unquoted, in a number format.
bool plainLiteral(QChar c)
{
    return QStringLiteral(" -/:,()").contains(c);
}

void appendLiteral(QString& out, QChar c)
{
    if (plainLiteral(c)) {
        out += c;
    } else {
        out += QLatin1Char('\\');
        out += c;
    }
}

} // namespace

QString excelDateFormat(const QString& qtFormat)
{
    // Qt's h and hh count twelve hours only beside an AM/PM marker, as Excel's do; H and HH
    // always count 24, as Excel's h and hh do without a marker.
    QString out;
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            // 'text' is text as it stands; '' is a quote, inside quotes or out.
            ++i;
            if (i < qtFormat.size() && qtFormat.at(i) == QLatin1Char('\'')) {
                appendLiteral(out, c);
                ++i;
                continue;
            }
            while (i < qtFormat.size()) {
                if (qtFormat.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < qtFormat.size() && qtFormat.at(i + 1) == QLatin1Char('\'')) {
                        appendLiteral(out, c);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                appendLiteral(out, qtFormat.at(i++));
            }
            continue;
        }
        const qsizetype n = runLength(qtFormat, i);
        switch (c.unicode()) {
        case 'd':
            out += QString(qMin<qsizetype>(n, 4), QLatin1Char('d'));
            break;
        case 'M':
            out += QString(qMin<qsizetype>(n, 4), QLatin1Char('m'));
            break;
        case 'y':
            out += n >= 4 ? QStringLiteral("yyyy") : QStringLiteral("yy");
            break;
        case 'h':
        case 'H':
            out += n >= 2 ? QStringLiteral("hh") : QStringLiteral("h");
            break;
        case 'm':
            out += n >= 2 ? QStringLiteral("mm") : QStringLiteral("m");
            break;
        case 's':
            out += n >= 2 ? QStringLiteral("ss") : QStringLiteral("s");
            break;
        case 'z':
            // Milliseconds: Excel writes fractions of a second after the seconds' point.
            if (out.endsWith(QLatin1String("\\.")))
                out.chop(2);
            out += QStringLiteral(".000");
            break;
        case 'A':
        case 'a':
            if (n == 1 && i + 1 < qtFormat.size() &&
                (qtFormat.at(i + 1) == QLatin1Char('P') ||
                 qtFormat.at(i + 1) == QLatin1Char('p'))) {
                out += c == QLatin1Char('A') ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
                i += 2;
                continue;
            }
            if (n == 1) {
                out += c == QLatin1Char('A') ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
                break;
            }
            for (qsizetype k = 0; k < n; ++k)
                appendLiteral(out, c);
            break;
        case 't':
            break; // the time zone: Excel has no code for it
        default:
            for (qsizetype k = 0; k < n; ++k)
                appendLiteral(out, c);
        }
        i += n;
    }
    return out;
}

} // namespace qb::report
