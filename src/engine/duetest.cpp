#include "engine/duetest.h"

namespace qb {

namespace {

int digitAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

// The digits of text[from, from + count) as a number; -1 when one of them is not a digit.
int number(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const int d = digitAt(text, i);
        if (d < 0)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

} // namespace

// Every date and time the program writes is in the stored form; those are read by hand, since a
// pass tests every candidate row and the general parser costs more than the rest of the test.
// Any other text goes to the general parser, which gives the same answers for the stored form.
QDate DueTest::readDate(const QString &text)
{
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const int year = number(text, 0, 4);
        const int month = number(text, 5, 2);
        const int day = number(text, 8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day); // invalid for a day that does not exist, and year 0
    }
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QTime DueTest::readTime(const QString &raw)
{
    if (raw.size() == 5 && raw[2] == u':') {
        const int hour = number(raw, 0, 2);
        const int minute = number(raw, 3, 2);
        if (hour >= 0 && minute >= 0)
            return QTime(hour, minute); // invalid beyond 23:59
    }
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
