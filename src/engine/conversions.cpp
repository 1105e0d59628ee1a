/*
 * Converts between text and the numbers, truth values and dates that are stored. Reading goes
 * through the C locale, so a decimal comma is never taken for a point, and text that is no number
 * raises an EngineError. The date-and-time writers share FormatDate for their day part and differ
 * in the separator.
 */
#include "engine/conversions.h"

#include "engine/engineerror.h"

#include <QLocale>

#include <cmath>

namespace qb {

qint16 CInt(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        throw EngineError::typeMismatch();
    // Rounding comes before the range test: 2.5 gives 2 and 3.5 gives 4, while 32767.5 becomes
    // 32768 and overflows.
    const double rounded = std::nearbyint(value); // the default rounding mode takes halves to even
    if (rounded < -32768.0 || rounded > 32767.0)
        throw EngineError::overflow();
    return static_cast<qint16>(rounded);
}

bool CBool(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // Unlike CInt, this refuses only NaN, so an infinite value counts as true.
    if (!ok || std::isnan(value))
        throw EngineError::typeMismatch();
    return value != 0.0;
}

QString FormatDate(const QDate &date)
{
    // Month and day are padded to two digits, so that text order follows date order among
    // four-digit years.
    return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
        + QLatin1Char('-') + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString DbDateTime(const QDateTime &moment)
{
    return FormatDate(moment.date()) + QLatin1Char(' ') + moment.time().toString(QStringLiteral("hh:mm:ss"));
}

QDateTime ParseDbDateTime(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString BatchHistoryStamp(const QDateTime &moment)
{
    return FormatDate(moment.date()) + QLatin1Char(',') + moment.time().toString(QStringLiteral("hh:mm:ss"));
}

} // namespace qb
