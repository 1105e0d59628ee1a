#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace qb {

// What each step of the package wizard asks before it lets the user on: the warning to show, or
// nothing when the step is complete.
namespace PackageSteps {

inline const QString FillAllFields = QStringLiteral("Please fill in all the fields");
inline const QString NoReports = QStringLiteral("You must schedule at least one report.");
inline const QString NoRecipient = QStringLiteral("You must enter the recipient's email address");
inline const QString UnreadableTime =
    QStringLiteral("The Execution Time must be a time of day as hh:mm, such as 09:30.");

// Step 1: a package title.
std::optional<QString> checkTitle(const QString &title);
// Step 2: frequency, format, destination and time given, the start before the end, and a time
// that reads as a time of day, as the scheduler will read it.
std::optional<QString> checkSchedule(const QString &frequency, const QString &format, const QString &destination,
                                     const QString &runTime, const QDate &start, const QDate &end);
// Step 3: at least one report.
std::optional<QString> checkReports(int count);
// Finish: a mailed package needs a recipients text of two characters at least.
std::optional<QString> checkMail(bool mailed, const QString &recipients);

// The time a masked "##:##" box holds, without its blanks: empty when nothing was typed.
QString typedTime(const QString &maskedText);

} // namespace PackageSteps

} // namespace qb
