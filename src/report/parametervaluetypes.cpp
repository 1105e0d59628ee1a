/*
 * Turns report parameter values into typed values and back into text, under two separate rules.
 * Values handed over within the process go through coerceParameterValue, which tries the caller's
 * locale first and then the C or ISO form; ParameterValueText writes the matching display text.
 * Stored texts go through ConvertParameterValue, which accepts one fixed form whatever the locale,
 * and StoredParameterText writes that form. The parsing helpers report unreadable text by
 * returning nothing, and the two converters turn that into a TypeMismatch error. The two rules
 * meet where ConvertParameterValue passes an already typed value to coerceParameterValue under the
 * C locale.
 */
#include "report/parametervaluetypes.h"

#include "report/reporterror.h"

#include <QDateTime>
#include <QMetaType>

#include <cmath>

namespace qb::report {

namespace {

// Short locale formats may carry two-digit years, which do not read back unambiguously.
QString withFourDigitYear(QString format)
{
    // The test keeps a four-digit format intact: "yyyy" itself holds "yy" twice and would grow to
    // eight letters. "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Reading and writing both take their short date from here, so a date shown by ParameterValueText
// matches a format that parseDateText and parseDateTimeText try.
QString shortDateFormat(const QLocale& locale)
{
    return withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

[[noreturn]] void mismatch(const QString& what, const QVariant& value, const QString& typeName)
{
    // Long values are cut to 57 characters plus three dots, so the message quotes at most 60.
    QString shown = value.toString();
    if (shown.size() > 60)
        shown = shown.left(57) + QStringLiteral("...");
    // The three-argument arg() fills the places in one pass, so a "%2" inside the user's value is
    // not replaced in turn.
    throw ReportError(ReportError::TypeMismatch,
                      QStringLiteral("Type mismatch: the value \"%1\" given for %2 is not %3.")
                          .arg(shown, what, typeName));
}

} // namespace

// Goes by the type held, not by whether the value could convert: a text "12" and a Boolean are
// both not numeric here, and the callers handle them separately.
bool isNumericValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isParameterValueType(int code)
{
    using namespace ParameterValueTypes;
    return code == Number || code == Boolean || code == Date || code == Text || code == DateTime ||
           code == NoFixedType;
}

QString parameterValueTypeName(int code)
{
    using namespace ParameterValueTypes;
    switch (code) {
    case Number:
        return QStringLiteral("a number");
    case Boolean:
        return QStringLiteral("a Boolean value (True or False)");
    case Date:
        return QStringLiteral("a date");
    case Text:
        return QStringLiteral("a text");
    case DateTime:
        return QStringLiteral("a date and time");
    case NoFixedType:
        return QStringLiteral("a value");
    default:
        return QStringLiteral("a value of type %1").arg(code);
    }
}

// The locale has the first say and the C form is only a fallback, so the same text can differ by
// locale: under German "1.234" reads as 1234, while "1234.56" fails there and then reads as
// 1234.56 in the C form.
std::optional<double> parseNumberText(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double v = locale.toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // Words for infinity and not-a-number can parse successfully, so finiteness is tested as well.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The two words are the English ones under every locale. Other text must read as a number, where
// "0" gives false and "-1" or "2" gives true.
std::optional<bool> parseBooleanText(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (auto n = parseNumberText(t, locale))
        return *n != 0.0;
    return std::nullopt;
}

// Tries explicit formats first, then Qt's ISO reader, then a date alone, which becomes midnight.
// The first valid reading wins, so the order decides ambiguous text: the locale's short form comes
// before the ISO forms.
std::optional<QDateTime> parseDateTimeText(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString shortDate = shortDateFormat(locale);
    // The first format is the one ParameterValueText writes for a date-time, which is what lets
    // shown text be read back under the same locale.
    const QStringList dateTimeFormats{
        shortDate + QStringLiteral(" HH:mm:ss"),
        shortDate + QStringLiteral(" HH:mm"),
        withFourDigitYear(locale.dateTimeFormat(QLocale::ShortFormat)),
        locale.dateTimeFormat(QLocale::LongFormat),
        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"),
        QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
        QStringLiteral("yyyy-MM-ddTHH:mm"),
    };
    for (const QString& f : dateTimeFormats) {
        const QDateTime dt = locale.toDateTime(t, f);
        if (dt.isValid())
            return dt;
    }
    // Catches ISO variants that the fixed patterns do not spell out, such as a trailing "Z" or a
    // UTC offset.
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    if (auto d = parseDateText(t, locale))
        return QDateTime(*d, QTime(0, 0));
    return std::nullopt;
}

std::optional<QDate> parseDateText(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QStringList formats{shortDateFormat(locale), locale.dateFormat(QLocale::LongFormat),
                              QStringLiteral("yyyy-MM-dd")};
    for (const QString& f : formats) {
        const QDate d = locale.toDate(t, f);
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

namespace {

// Group separators are rejected instead of skipped, so "1,234" gives nothing, while "1234.5" gives
// 1234.5.
std::optional<double> storedNumber(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A date is stored as the date alone: a time of day would be dropped without a word.
std::optional<QDate> storedDate(const QString& text)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

// The whole text must fit one of the formats, and a date alone yields midnight. Neither the locale
// nor a UTC offset is accepted, so a stored text means the same wherever it is read.
std::optional<QDateTime> storedDateTime(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss",
                               "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm", "yyyy-MM-ddTHH:mm:ss",
                               "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return std::nullopt;
}

} // namespace

// Sorts out the code before looking at the value: an unconverted code passes even a null through,
// and an unknown code returns no value without an error. Only the five converted codes reach the
// null check and the fixed parsing.
std::optional<QVariant> ConvertParameterValue(int valueType, const QVariant& stored)
{
    using namespace ParameterValueTypes;
    const QString what = QStringLiteral("the parameter");
    switch (valueType) {
    case Number:
    case Boolean:
    case Date:
    case Text:
    case DateTime:
        break;
    case NoFixedType:
        return stored;
    default:
        return std::nullopt;
    }
    if (stored.isNull())
        throw ReportError(
            ReportError::InvalidUseOfNull,
            QStringLiteral("Invalid use of Null: no value was given for %1.").arg(what));
    // Typed values need no reading; only texts follow the fixed rule.
    if (stored.typeId() != QMetaType::QString)
        return coerceParameterValue(valueType, stored, what, QLocale::c());
    const QString text = stored.toString();
    switch (valueType) {
    case Number:
        if (auto n = storedNumber(text))
            return *n;
        // Leaving the switch means the text did not read; the shared mismatch call at the end
        // throws for all of these cases.
        break;
    // Follows parseBooleanText, but reads numbers with storedNumber so that no locale takes part.
    case Boolean: {
        const QString word = text.trimmed();
        if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto n = storedNumber(word))
            return *n != 0.0;
        break;
    }
    case Date:
        if (auto d = storedDate(text))
            return *d;
        break;
    case DateTime:
        if (auto dt = storedDateTime(text))
            return *dt;
        break;
    // The text is returned untrimmed, since surrounding blanks may belong to the value.
    default: // Text
        return text;
    }
    mismatch(what, stored, parameterValueTypeName(valueType));
}

// Dates and date-times are written in the patterns that storedDate and storedDateTime read; the
// rest goes through ParameterValueText under the C locale.
QString StoredParameterText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Milliseconds are written only when there are some, so 14:30:00.250 keeps its fraction
        // and 14:30:00 stays short.
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default: {
        QLocale c = QLocale::c();
        // Without this option grouping could appear in the digits, and storedNumber refuses group
        // separators.
        c.setNumberOptions(QLocale::OmitGroupSeparator);
        return ParameterValueText(value, c);
    }
    }
}

// A value of the wanted type is taken directly, related types are converted, and the rest is read
// as text under the locale. Null throws for every code, even those whose values are otherwise
// returned unchanged, unlike in ConvertParameterValue.
QVariant coerceParameterValue(int valueType, const QVariant& value, const QString& what,
                              const QLocale& locale)
{
    using namespace ParameterValueTypes;
    if (value.isNull())
        throw ReportError(
            ReportError::InvalidUseOfNull,
            QStringLiteral("Invalid use of Null: no value was given for %1.").arg(what));
    switch (valueType) {
    case Number: {
        if (isNumericValue(value))
            return value.toDouble();
        // True counts as -1, not 1. Reading it back as a Boolean still gives true, because any
        // nonzero number does.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? -1.0 : 0.0;
        if (auto n = parseNumberText(value.toString(), locale))
            return *n;
        mismatch(what, value, parameterValueTypeName(valueType));
    }
    case Boolean: {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (isNumericValue(value))
            return value.toDouble() != 0.0;
        if (auto b = parseBooleanText(value.toString(), locale))
            return *b;
        mismatch(what, value, parameterValueTypeName(valueType));
    }
    case Date: {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate();
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        // Parsed as a date-time so that text with a time of day is accepted too; the time is then
        // dropped. storedDate refuses such text.
        if (auto dt = parseDateTimeText(value.toString(), locale))
            return dt->date();
        mismatch(what, value, parameterValueTypeName(valueType));
    }
    case DateTime: {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime();
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (auto dt = parseDateTimeText(value.toString(), locale))
            return *dt;
        mismatch(what, value, parameterValueTypeName(valueType));
    }
    case Text:
        // Text is kept as it is; other types take the locale's display form, so 2.0 becomes "2".
        if (value.typeId() == QMetaType::QString)
            return value;
        return ParameterValueText(value, locale);
    default:
        return value;
    }
}

// Pairs with coerceParameterValue under the same locale. Floating values are rounded to 15
// significant digits, so a number needing more does not come back exactly.
QString ParameterValueText(const QVariant& value, const QLocale& locale)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole numbers are shown without exponent or decimals: 1500000.0 prints as an integer.
        // The limit keeps the cast within the 64-bit range, and infinity fails it and takes the
        // general format below.
        if (std::floor(d) == d && std::fabs(d) < 1e15)
            return locale.toString(static_cast<qlonglong>(d));
        QString s = locale.toString(d, 'g', 15);
        return s;
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return locale.toString(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return locale.toString(value.toDate(), shortDateFormat(locale));
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(),
                               shortDateFormat(locale) + QStringLiteral(" HH:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace qb::report
