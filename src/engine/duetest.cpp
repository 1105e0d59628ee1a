#include "engine/duetest.h"

namespace qb {

QDate DueTest::readDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QTime DueTest::readTime(const QString &raw)
{
    const QString text = raw.trimmed();
    for (const auto *format : {"H:mm", "H:mm:ss"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return {};
}

EngineError DueTest::unreadable(const char* dateColumn, const QString& nextRunDate,
                                const char* timeColumn, const QString& runTime)
{
    const bool dateReads = readDate(nextRunDate).isValid();
    return EngineError(EngineError::TypeMismatchNumber,
                       QStringLiteral("Type mismatch: the value \"%1\" of %2 is not %3.")
                           .arg(dateReads ? runTime : nextRunDate,
                                QLatin1String(dateReads ? timeColumn : dateColumn),
                                dateReads ? QStringLiteral("a time of day (hh:mm)")
                                          : QStringLiteral("a date (yyyy-mm-dd)")));
}

DueTest::Result DueTest::test(const QString &nextRunDate, const QString &runTime,
                              const QDateTime &now)
{
    const QDate date = readDate(nextRunDate);
    const QTime time = readTime(runTime);
    if (!date.isValid() || !time.isValid())
        return Result::Unreadable;
    return date <= now.date() && time <= now.time() ? Result::Due : Result::NotDue;
}

} // namespace qb
