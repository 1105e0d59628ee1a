/*
 * Turns a stored parameter value into a typed one, chosen by an integer type code. convert() reads
 * the stored value as text, and the helpers above it parse numbers and dates in fixed formats.
 * Each path ends in a Conversion that pairs an outcome with a value, so text that does not parse
 * is reported to the caller as a mismatch.
 */
#include "engine/parametervaluetypes.h"

#include <QDateTime>
#include <QLocale>

namespace qb {

namespace {

using Conversion = ParameterValueTypes::Conversion;
using Outcome = ParameterValueTypes::Outcome;

Conversion value(const QVariant &v) { return {Outcome::Value, v}; }
Conversion mismatch() { return {Outcome::Mismatch, {}}; }

bool toNumber(const QString &text, double *number)
{
    QLocale c = QLocale::c();
    // Group separators become an error, so "1,234" is a mismatch and not 1234.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    *number = c.toDouble(text.trimmed(), &ok);
    return ok;
}

QDateTime toDateTime(const QString &raw)
{
    const QString text = raw.trimmed();
    // A format must match the whole text, so at most one fits; a date alone gives midnight of that
    // day.
    for (const auto *format : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss",
                               "yyyy-MM-ddTHH:mm", "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(text, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

} // namespace

ParameterValueTypes::Conversion ParameterValueTypes::convert(int code, const QVariant &stored)
{
    const QString text = stored.toString();
    switch (code) {
    case Number: {
        double number = 0;
        return toNumber(text, &number) ? value(number) : mismatch();
    }
    case Boolean: {
        const QString word = text.trimmed();
        if (word.compare(u"True", Qt::CaseInsensitive) == 0)
            return value(true);
        if (word.compare(u"False", Qt::CaseInsensitive) == 0)
            return value(false);
        // Numbers count too: "0" gives false, "-1" and "0.5" give true.
        double number = 0;
        return toNumber(word, &number) ? value(number != 0) : mismatch();
    }
    case Text:
        return value(text);
    case DateTime: {
        const QDateTime dt = toDateTime(text);
        return dt.isValid() ? value(dt) : mismatch();
    }
    // Passes the stored variant on as it is, not its text form.
    case Untyped:
        return value(stored);
    default:
        return {Outcome::NoValue, {}};
    }
}

} // namespace qb
