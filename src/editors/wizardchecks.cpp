/*
 * Checks what the user entered in each wizard step and turns the time box's text into a time of
 * day. Each step check only reads the entries and returns the first message that applies, so the
 * order of its tests decides which complaint the user sees. Step2 relies on RunAtTime to tell
 * whether the run time can be read.
 */
#include "editors/wizardchecks.h"

namespace qb {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

std::optional<QTime> RunAtTime(const QString &text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = parts[0].trimmed().toInt(&hoursOk);
    const int minutes = parts[1].trimmed().toInt(&minutesOk);
    if (!hoursOk || !minutesOk || parts[0].trimmed().isEmpty() || parts[1].trimmed().isEmpty())
        return std::nullopt;
    // Numbers alone are not enough: "7:5" becomes 07:05, but "25:99" parses as 25 and 99 and is
    // only refused by isValid().
    const QTime time(hours, minutes);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

namespace WizardChecks {

std::optional<QString> Step1(const WizardEntries &e)
{
    if (blank(e.title) || blank(e.reportPath) || blank(e.folder))
        return FillInAllFields;
    return std::nullopt;
}

std::optional<QString> Step2(const WizardEntries &e)
{
    // Equal dates are refused too.
    if (e.startDate >= e.endDate)
        return StartBeforeEnd;
    if (!RunAtTime(e.runAt))
        return RunAtNoTime;
    return std::nullopt;
}

std::optional<QString> Step3(const WizardEntries &e)
{
    if (blank(e.recipients))
        return FillInAllFields;
    return std::nullopt;
}

std::optional<QString> Step4(const WizardEntries &e)
{
    for (int i = 1; i <= e.parameterCount; ++i) {
        // With two parameters, one name and a format set, i = 1 passes and i = 2 exceeds the size
        // of 1, which also keeps at(i - 1) in range.
        if (i > e.parameterNames.size())
            return FillInParameters;
        if (e.parameterNames.at(i - 1).isEmpty() || e.format.isEmpty())
            return SetUpParametersAndFormat;
    }
    // A report without parameters never enters the loop, so its format is tested here.
    if (e.format.isEmpty())
        return SetUpParametersAndFormat;
    if (e.loginRequired && (e.userName.isEmpty() || e.password.isEmpty()))
        return GiveUserAndPassword;
    return std::nullopt;
}

} // namespace WizardChecks

} // namespace qb
