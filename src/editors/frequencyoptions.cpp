/*
 * One table maps frequency options to their stored names, so reading and writing cannot disagree
 * on a spelling.
 */
#include "editors/frequencyoptions.h"

#include <array>
#include <utility>

namespace qb {

namespace {

const std::array<std::pair<FrequencyOption, const char *>, 4> Names{{
    {FrequencyOption::Daily, "Daily"},
    {FrequencyOption::Weekly, "Weekly"},
    {FrequencyOption::WeekDays, "Weekdays"},
    {FrequencyOption::Monthly, "Monthly"},
}};

} // namespace

FrequencyOption FrequencyOptionFor(const QString &stored)
{
    for (const auto &[option, name] : Names)
        if (stored == QLatin1String(name))
            return option;
    return FrequencyOption::None;
}

QString FrequencyToStore(FrequencyOption selected, const QString &storedAtLoad)
{
    for (const auto &[option, name] : Names)
        if (option == selected)
            return QString::fromLatin1(name);
    // None has no table entry, so the loop finds nothing and a name such as "Weekends" is handed
    // back unchanged.
    return storedAtLoad;
}

} // namespace qb
