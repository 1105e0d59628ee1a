#pragma once

#include "engine/schedule.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

class ReportSession;

// What the schedule properties dialog reads, checks and saves of one single schedule, through the
// schedule store. The dialog's parameter list is the schedule's parameters: their values in the
// list's order.

// What keeps OK from saving: the field at fault and the text to tell the user.
struct SaveRefusal
{
    enum class Field
    {
        Folder,
        Format,
        RunTime,
        Parameters,
        Formula,
        SendTo
    };
    Field field;
    QString text;
    int position = 0; // for the formula: its fault's first character, from 1 (0: no place named)
};

namespace ScheduleProperties {

// The schedule with its parameter values; the password recovered from its protected form (a
// password stored in the clear is read as it is), user and password only when it logs on, the run
// time as the box shows it (its first five characters). Raises an error for a schedule that no
// longer exists, and whatever the database or the password's recovery raise.
Schedule Load(qint64 ReportID);

// What keeps OK from saving, in the order of the dialog's tabs; nothing when the values may be
// saved. Refused before anything is written, because the scheduler could not use them: a folder
// name that is no folder (no desk window would list the schedule), a format the runner does not
// know, a run time it could not read, a value list shorter than the report's parameters (after
// Clear Parameters), a formula the report engine refuses, no recipient. report: the report opened
// from the schedule's file, or null when it could not be opened (its parameters are then not
// checked, and its formula only for syntax). Errors of the folder look-up reach the caller.
std::optional<SaveRefusal> Check(const Schedule &edited, const ReportSession *report);

// Saves the schedule edited.id (UpdateReport) and, when the report opened and has parameters,
// replaces its parameter values by the list's, named after the report's fields
// (UpdateParameters), in one transaction: both land or neither. Without the report the stored
// values stay as they are. False, with nothing written, when no schedule has that id any more (it
// was deleted while the dialog was open). Errors reach the caller.
bool Save(const Schedule &edited, const ReportSession *report);

// Refresh: copies the schedule's report file into the cache again and stores the report's
// selection formula as the schedule's. The copy's path is stored too, so the schedule runs the
// copy just made. Errors reach the caller; nothing is stored when the copy fails.
void Refresh(qint64 ReportID, const ReportSession &report);

inline const QString UnknownFolder = QStringLiteral(
    "The Folder Name must be Desktop or the name of an existing folder: type it, or choose one with Select...");
inline const QString UnknownFormat =
    QStringLiteral("The Format must be one of its list: Acrobat Format (PDF), DHTML, MS Excel, MS Word or Rich Text.");
inline const QString UnreadableRunTime = QStringLiteral("The Run Time must be a time of day as hh:mm, such as 09:30.");
inline const QString ParametersNotSet =
    QStringLiteral("Every parameter of the report needs a value: use Set Parameters before pressing OK.");
inline const QString NoRecipient =
    QStringLiteral("The To box on the Email tab is empty: the schedule needs at least one recipient.");
inline const QString ScheduleGone =
    QStringLiteral("This schedule no longer exists: it was deleted while its properties were open. Nothing was saved.");

} // namespace ScheduleProperties

} // namespace qb
