#include "report/cellformatter.h"

#include "report/parametervaluetypes.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace qb::report {

namespace {

QVariant isoDateOrDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            return d;
    }
    if (t.size() >= 16) {
        if (auto dt = parseDateTimeText(t, QLocale::c()))
            return *dt;
    }
    return {};
}

} // namespace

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
    if (v.typeId() == QMetaType::QString && !column.dateFormat.isEmpty()) {
        const QVariant d = isoDateOrDateTime(v.toString());
        if (d.isValid())
            return d;
    }
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt ||
        v.typeId() == QMetaType::ULongLong)
        return v.toLongLong();
    if (v.typeId() == QMetaType::Float)
        return v.toDouble();
    return v;
}

QString CellFormatter::text(const QVariant& value, const ColumnDefinition& column) const
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return m_locale.toString(value.toDate(), column.dateFormat.isEmpty()
                                                     ? QStringLiteral("yyyy-MM-dd")
                                                     : column.dateFormat);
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

QString CellFormatter::formatNumber(double value, const QString& pattern) const
{
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'#' || c == u'0') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return m_locale.toString(value, 'f', 2);
    // the number part: digit places with "," and "." between them
    qsizetype end = last + 1;
    const QString prefix = pattern.left(first);
    QString core = pattern.mid(first, end - first);
    QString suffix = pattern.mid(end);
    if (suffix.startsWith(u'%') || prefix.endsWith(u'%'))
        value *= 100;
    const qsizetype dot = core.indexOf(u'.');
    const int decimals = dot < 0 ? 0 : int(core.size() - dot - 1 - core.mid(dot + 1).count(u','));
    const bool grouping = core.left(dot < 0 ? core.size() : dot).contains(u',');
    const int minIntegerDigits = int(core.left(dot < 0 ? core.size() : dot).count(u'0'));

    QLocale locale = m_locale;
    locale.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const double rounded = std::round(value * std::pow(10.0, decimals)) / std::pow(10.0, decimals);
    const bool negative = rounded < 0;
    QString digits = locale.toString(std::fabs(rounded), 'f', std::clamp(decimals, 0, 15));
    if (minIntegerDigits == 0 && digits.startsWith(u'0') && decimals > 0 && std::fabs(rounded) < 1)
        digits.remove(0, 1);
    else if (minIntegerDigits > 1) {
        const qsizetype integerLength =
            decimals > 0 ? digits.indexOf(locale.decimalPoint()) : digits.size();
        if (integerLength >= 0 && integerLength < minIntegerDigits)
            digits.prepend(QString(minIntegerDigits - integerLength, u'0'));
    }
    return (negative ? QStringLiteral("-") : QString()) + prefix + digits + suffix;
}

} // namespace qb::report
