#pragma once

#include "engine/engineerror.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace qb {

// Whether a schedule or package is due at a moment: its stored next run date is on or before
// that day, and its run time of day is at or before that time of day. The two tests are separate:
// a run missed yesterday at 09:00 is not due at 08:00 today.
class DueTest
{
public:
    enum class Result { Due, NotDue, Unreadable };

    static Result test(const QString &nextRunDate, const QString &runTime, const QDateTime &now);

    // The stored forms: "yyyy-mm-dd" and "hh:mm" (a one-digit hour and seconds are read too).
    // An invalid QDate/QTime means the text does not read as one.
    static QDate readDate(const QString &text);
    static QTime readTime(const QString &text);

    // The "Type mismatch" [13] of a row that does not read: it names the first of the two
    // columns whose value does not read, and that value.
    static EngineError unreadable(const char* dateColumn, const QString& nextRunDate,
                                  const char* timeColumn, const QString& runTime);
};

} // namespace qb
