#pragma once

#include <QDateTime>
#include <QString>

// One fixed rule for the numbers and dates that the editor and the scheduler write for each
// other (settings, database columns), whatever the user's locale: digits with "." as the decimal
// point, dates as year-month-day.
namespace qb {

// A text as a 16-bit whole number: blanks around it are ignored, a fraction is rounded to the
// nearest (halves to the even number). EngineError "Type mismatch" [13] for anything that is not
// a number, "Overflow" [6] outside -32768..32767.
qint16 CInt(const QString &text);
// "True" or "False" in any letter case, or a number (true when it is not zero); else
// EngineError "Type mismatch" [13].
bool CBool(const QString &text);

// The stored date text of schedules and packages: 2024-03-05.
QString FormatDate(const QDate &date);
// The stored form of ReportHistory.LastRun: "yyyy-MM-dd hh:mm:ss", local time; text order is
// time order.
QString DbDateTime(const QDateTime &moment);
// Reads that form back; an invalid QDateTime when the text is not in it.
QDateTime ParseDbDateTime(const QString &text);
// ReportBatchHstry.LastRun: the date, ",", the time ("2024-03-05,14:30:00"), so that its first
// ten characters are the run's date.
QString BatchHistoryStamp(const QDateTime &moment);

} // namespace qb
