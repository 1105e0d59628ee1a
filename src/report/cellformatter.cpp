/*
 * Turns raw database values into cells. typed() first brings a value to the column's type, then
 * text() writes that typed value in the column's format; both cell() overloads run them in this
 * order. Dates and numbers have a quick hand-made way and a Qt way, and the constructor decides
 * from the locale which of them may be used. Parsed number patterns are kept in a list that const
 * methods change, so calls on one formatter from several threads need a lock outside it.
 */
#include "report/cellformatter.h"

#include "report/parametervaluetypes.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace qb::report {

namespace {

// Gives -1 at the first character outside 0 to 9, so signs and blanks are refused too. The range
// is not checked here: the caller must know that from + count lies within the text.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// "yyyy-MM-dd", read by hand: every date cell of a long report passes here, and Qt's general
// date parser costs more than the rest of the cell.
QDate isoDate(QStringView t)
{
    // The length is tested first, as the two positions after it are read without a check. In
    // "2024-03-07" the parts start at 0, 5 and 8.
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return {};
    const int y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return {};
    return QDate(y, m, d); // invalid for a day that does not exist
}

// The result's type tells the caller what was found: a QDate for exactly 10 characters, a
// QDateTime from 16 characters on ("yyyy-MM-dd HH:mm" has 16), and an invalid value for text that
// is neither.
QVariant isoDateOrDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate d = isoDate(t);
        if (d.isValid())
            return d;
    }
    if (t.size() >= 16) {
        if (auto dt = parseDateTimeText(t, QLocale::c()))
            return *dt;
    }
    return {};
}

// A date in a format of digits only (yyyy, MM, dd and separators that are not letters), made
// by hand for the same reason; a null string for any other format, which Qt's formatter takes.
QString numericDateText(QDate date, const QString& format)
{
    // The year is written as two pairs of digits, 2024 as 20 and 24, which works only for years of
    // four digits.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999)
        return {};
    QString out;
    out.reserve(format.size());
    // Takes 0 to 99 and keeps the leading zero: 7 gives "07".
    auto two = [&out](int n) {
        out += QChar(u'0' + n / 10);
        out += QChar(u'0' + n % 10);
    };
    for (qsizetype i = 0; i < format.size();) {
        const QStringView rest = QStringView(format).mid(i);
        // "MMM" and "ddd" ask for names, so they are kept out of the two-digit branches and end,
        // like a quoted part, in the branch that gives up with a null string.
        if (rest.startsWith(u"yyyy")) {
            two(date.year() / 100);
            two(date.year() % 100);
            i += 4;
        } else if (rest.startsWith(u"MM") && !rest.startsWith(u"MMM")) {
            two(date.month());
            i += 2;
        } else if (rest.startsWith(u"dd") && !rest.startsWith(u"ddd")) {
            two(date.day());
            i += 2;
        } else if (format.at(i).isLetter() || format.at(i) == u'\'') {
            return {};
        } else {
            out += format.at(i++);
        }
    }
    return out;
}

} // namespace

// A null gives an invalid value. Text that does not parse as the column's type comes back
// unchanged, so the cell still shows what the database holds.
QVariant CellFormatter::typed(const QVariant& raw, const ColumnDefinition& column) const
{
    if (!raw.isValid() || raw.isNull())
        return {};
    QVariant v = raw;
    if (v.typeId() == QMetaType::QByteArray)
        v = QString::fromUtf8(v.toByteArray());
    switch (column.type) {
    case ColumnType::Text:
        return v.toString();
    case ColumnType::Number:
        if (isNumericValue(v))
            return v;
        if (auto d = parseNumberText(v.toString(), QLocale::c()))
            return *d;
        return v;
    case ColumnType::Date:
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date();
        if (v.typeId() == QMetaType::QString) {
            const QVariant d = isoDateOrDateTime(v.toString());
            if (d.typeId() == QMetaType::QDateTime)
                return d.toDateTime().date();
            if (d.isValid())
                return d;
        }
        return v;
    case ColumnType::DateTime:
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        if (v.typeId() == QMetaType::QString) {
            const QVariant d = isoDateOrDateTime(v.toString());
            if (d.typeId() == QMetaType::QDate)
                return QDateTime(d.toDate(), QTime(0, 0));
            if (d.isValid())
                return d;
        }
        return v;
    case ColumnType::Boolean:
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (auto b = parseBooleanText(v.toString(), QLocale::c()))
            return *b;
        return v;
    case ColumnType::Automatic:
        break;
    }
    // An automatic column reads text as a date only if it has a date format; without one
    // "2024-03-07" stays text.
    if (v.typeId() == QMetaType::QString && !column.dateFormat.isEmpty()) {
        const QVariant d = isoDateOrDateTime(v.toString());
        if (d.isValid())
            return d;
    }
    // The integer types listed here and float are widened, so that equal kinds of values share one
    // type afterwards.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
        v.typeId() == QMetaType::ULongLong)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Float)
        return v.toDouble();
    return v;
}

// Expects a value that has been through typed(): the branch is chosen by the value's own type, not
// by the column's.
QString CellFormatter::text(const QVariant& value, const ColumnDefinition& column) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QString format =
            column.dateFormat.isEmpty() ? QStringLiteral("yyyy-MM-dd") : column.dateFormat;
        // A null result means that the format needs Qt's formatter. The quick way writes 0 to 9
        // only, hence the test of the locale's digits.
        if (m_latinDigits)
            if (QString quick = numericDateText(value.toDate(), format); !quick.isNull())
                return quick;
        return m_locale.toString(value.toDate(), format);
    }
    case QMetaType::QDateTime:
        return m_locale.toString(value.toDateTime(), column.dateFormat.isEmpty()
                                                         ? QStringLiteral("yyyy-MM-dd HH:mm")
                                                         : column.dateFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    if (isNumericValue(value)) {
        if (!column.numberFormat.isEmpty())
            return formatNumber(value.toDouble(), column.numberFormat);
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // Without a pattern 12.0 shows as "12" and 12.5 with two decimals. Below 1e15 a double
            // holds whole numbers exactly and the cast cannot overflow; NaN and infinity fail this
            // test and go to the line below.
            if (std::floor(d) == d && std::fabs(d) < 1e15)
                return m_locale.toString(static_cast<qlonglong>(d));
            return m_locale.toString(d, 'f', 2);
        }
        return m_locale.toString(value.toLongLong());
    }
    return value.toString();
}

LayoutCell CellFormatter::cell(const QVariant& raw, const ColumnDefinition& column) const
{
    LayoutCell c;
    c.value = typed(raw, column);
    c.text = text(c.value, column);
    return c;
}

// The sink is asked with the typed value, so typed() runs in any case; the text stays empty when
// the sink does not need it.
LayoutCell CellFormatter::cell(const QVariant& raw, const ColumnDefinition& column,
                               const LayoutSink& sink) const
{
    LayoutCell c;
    c.value = typed(raw, column);
    if (sink.needsText(c.value))
        c.text = text(c.value, column);
    return c;
}

CellFormatter::CellFormatter(QLocale locale) : m_locale(std::move(locale)), m_ungrouped(m_locale)
{
    m_ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
    m_grouped = m_locale;
    // Clears options the given locale may carry, such as one that leaves out the group separator.
    m_grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    // Numbers are made by hand where that gives what the locale gives: Latin digits, one
    // decimal point and one separator between groups of three. Other locales take Qt's way.
    m_latinDigits = m_locale.zeroDigit() == QStringLiteral("0");
    const QString point = m_locale.decimalPoint();
    const QString separator = m_locale.groupSeparator();
    if (point.size() == 1 && separator.size() == 1 && m_latinDigits) {
        // Both characters must be set before the probes below, since quickNumber() writes them.
        m_decimalPoint = point.at(0);
        m_groupSeparator = separator.at(0);
        m_quickNumbers = true;
        // Compares the quick way with Qt's on sample numbers, with and without grouping. One
        // difference, as in a locale that leaves 1000 ungrouped or does not group by threes, turns
        // the quick way off for good.
        for (double probe : {1234567.891, 0.5, 12.0, 1000.0, 987654321012.25})
            for (int decimals : {0, 2, 3})
                m_quickNumbers = m_quickNumbers
                                 && quickNumber(probe, decimals, true) == m_grouped.toString(probe, 'f', decimals)
                                 && quickNumber(probe, decimals, false) == m_ungrouped.toString(probe, 'f', decimals);
    }
}

QString CellFormatter::quickNumber(double value, int decimals, bool grouping) const
{
    // value is not negative here
    const QString plain = QString::number(value, 'f', decimals);
    // Without decimals the dot is put past the end, so each character counts as an integer digit.
    const qsizetype dot = decimals > 0 ? plain.indexOf(u'.') : plain.size();
    if (!grouping && m_decimalPoint == u'.')
        return plain;
    QString out;
    out.reserve(plain.size() + dot / 3 + 1);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        if (i < dot) {
            out += plain.at(i);
            // Counts the integer digits still to come. In "1234567" a separator follows the 1 (6
            // left) and the 4 (3 left), but not the last digit (0 left).
            const qsizetype left = dot - i - 1;
            if (grouping && left > 0 && left % 3 == 0)
                out += m_groupSeparator;
        } else if (i == dot) {
            out += m_decimalPoint;
        } else {
            out += plain.at(i);
        }
    }
    return out;
}

// The reference points into m_patterns and holds only until the next call, which may add or remove
// an entry.
const CellFormatter::NumberPattern& CellFormatter::numberPattern(const QString& pattern) const
{
    // A report has a handful of patterns and formats every row with them: read each once.
    for (const NumberPattern& p : m_patterns)
        if (p.pattern == pattern)
            return p;
    NumberPattern p;
    p.pattern = pattern;
    // The outermost digit places cut the pattern in three: "$#,##0.00" gives the prefix "$", the
    // core "#,##0.00" and an empty suffix, with 2 decimals, grouping and 1 integer digit at least.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'#' || c == u'0') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first >= 0) {
        p.hasDigits = true;
        // the number part: digit places with "," and "." between them
        const qsizetype end = last + 1;
        p.prefix = pattern.left(first);
        const QString core = pattern.mid(first, end - first);
        p.suffix = pattern.mid(end);
        // Only a percent sign right next to the digit places counts.
        p.percent = p.suffix.startsWith(u'%') || p.prefix.endsWith(u'%');
        const qsizetype dot = core.indexOf(u'.');
        p.decimals = dot < 0 ? 0 : int(core.size() - dot - 1 - core.mid(dot + 1).count(u','));
        const QString integerPart = core.left(dot < 0 ? core.size() : dot);
        p.grouping = integerPart.contains(u',');
        p.minIntegerDigits = int(integerPart.count(u'0'));
    }
    // Keeps the list short for the search above; the entry added first goes first.
    if (m_patterns.size() >= 32)
        m_patterns.removeFirst();
    m_patterns.append(std::move(p));
    return m_patterns.constLast();
}

QString CellFormatter::formatNumber(double value, const QString& pattern) const
{
    const NumberPattern& p = numberPattern(pattern);
    if (!p.hasDigits)
        return m_locale.toString(value, 'f', 2);
    // 0.125 in "0.0%" becomes 12.5 and shows as "12.5%".
    if (p.percent)
        value *= 100;
    const int decimals = p.decimals;
    const QLocale& locale = p.grouping ? m_grouped : m_ungrouped;
    // Rounds halves away from zero, and before the sign is taken: -0.004 in "0.00" rounds to zero
    // and shows as "0.00" with no minus.
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    const bool negative = rounded < 0;
    const int places = std::clamp(decimals, 0, 15);
    QString digits = m_quickNumbers && std::fabs(rounded) < 1e15
                         ? quickNumber(std::fabs(rounded), places, p.grouping)
                         : locale.toString(std::fabs(rounded), 'f', places);
    // A pattern with no 0 before the point drops the leading zero, so 0.5 in "#.00" gives ".50".
    // With several, zeros are added in front: 7 in "000" gives "007".
    if (p.minIntegerDigits == 0 && digits.startsWith(u'0') && decimals > 0 && std::fabs(rounded) < 1)
        digits.remove(0, 1);
    else if (p.minIntegerDigits > 1) {
        const qsizetype integerLength =
            decimals > 0 ? digits.indexOf(locale.decimalPoint()) : digits.size();
        if (integerLength >= 0 && integerLength < p.minIntegerDigits)
            digits.prepend(QString(p.minIntegerDigits - integerLength, u'0'));
    }
    if (!negative && p.prefix.isEmpty() && p.suffix.isEmpty())
        return digits;
    // The minus goes before the prefix: -1234.5 in "$#,##0.00" gives "-$1,234.50" where the locale
    // writes numbers that way.
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + digits + p.suffix;
}

} // namespace qb::report
