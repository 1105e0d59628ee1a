#pragma once

#include <QString>

namespace qb {

// The four frequency options of the schedule properties dialog and the ScheduleFrequencies name
// each stands for.
enum class FrequencyOption
{
    None,
    Daily,    // "Daily"
    Weekly,   // "Weekly"
    WeekDays, // "Week Days Only": "Weekdays"
    Monthly   // "Monthly"
};

// The option of a stored frequency, compared whole and with letter case; None for any other
// name (such as "Weekends"), which no option shows.
FrequencyOption FrequencyOptionFor(const QString &stored);
// What OK stores: the selected option's name; with no option selected, the frequency the
// schedule had when the dialog loaded, so a name the dialog cannot show survives a save.
QString FrequencyToStore(FrequencyOption selected, const QString &storedAtLoad);

} // namespace qb
