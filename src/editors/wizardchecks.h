#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace qb {

// What the schedule wizard's steps hold when Next is pressed.
struct WizardEntries
{
    // Step 1
    QString folder; // the text of cmbFolder
    QString reportPath;
    QString title;
    // Step 2
    QDate startDate;
    QDate endDate;
    QString runAt; // the time box as typed
    // Step 3
    QString recipients;
    // Step 4
    int parameterCount = 0;     // of the wizard's report
    QStringList parameterNames; // as the last parameter dialog for it left them; position i at i - 1
    QString format;
    bool loginRequired = false;
    QString userName;
    QString password;
};

// The checks of each step's Next: the text of the box that refuses to go on (exclamation icon,
// the program's title), or nothing when the step may be left.
namespace WizardChecks {

inline const QString FillInAllFields = QStringLiteral("Please fill in all the fields");
inline const QString StartBeforeEnd = QStringLiteral("The start date must be before the end date.");
inline const QString FillInParameters = QStringLiteral("Please fill in the parameters for the report");
inline const QString SetUpParametersAndFormat =
    QStringLiteral("Please set up the report parameters and specify the format of the report output.");
inline const QString GiveUserAndPassword =
    QStringLiteral("Please provide both the username and password for the report's database connection.");
// The time box's text that is no time of day ("25:99"): the field and the form it takes.
inline const QString RunAtNoTime = QStringLiteral("The Execution Time must be a time of day as hh:mm, such as 09:30.");

std::optional<QString> Step1(const WizardEntries &entries);
std::optional<QString> Step2(const WizardEntries &entries);
std::optional<QString> Step3(const WizardEntries &entries);
std::optional<QString> Step4(const WizardEntries &entries);

} // namespace WizardChecks

// The time of day a time box's text gives ("07:05", also "7:5"), or nothing.
std::optional<QTime> RunAtTime(const QString &text);

} // namespace qb
