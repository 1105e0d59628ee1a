#pragma once

#include "engine/errorinfo.h"

#include <QString>

#include <functional>

namespace qb {

// Whether the passes may run their rows, as far as the live database takes their writes. A run
// that cannot be recorded stays due, so on a database that cannot be written (a full disk, a
// read-only file or folder) every due schedule would be mailed again at every poll. So once a
// write of a pass fails, that pass runs no further row, and no later pass runs one until the
// database takes a real write again: then the passes go on by themselves. The fault is said
// once, by the pass that met it: on standard error here, and in the alert the pass sends, with
// the sentence failed() gives. A database that takes its writes is never written here.
//
// The state belongs to the process and to the database file; the editor's own runs are no
// passes and do not ask.
class PassWrites
{
public:
    // At the start of a pass: true when it may run its rows. While a fault is pending a real
    // write is made first (a row written and taken out again, committed), and only its success
    // ends the fault.
    static bool mayRun(const QString &connStr);

    // A write of a pass failed for this reason. No row runs until a write succeeds again. The
    // first time for this fault: the line on standard error, and the sentence for the alert;
    // the empty text while the fault is already known.
    static QString failed(const QString &connStr, const QString &reason);

    // A pass's failure: what failed ("Schedule "Sales" (12): ", or empty) and why. writeRow
    // writes its failure row. The alert's error is the failure's; when the run went out but
    // could not be recorded (sentUnrecorded names what went out: "mailed"), it says
    // "mailed, but not recorded: ", and when the failure row cannot be written either it says
    // so. Either is a failed write: failed() is told, and a new fault's sentence ends the alert.
    // What failed and why, as a failure's alert says it: what, then "mailed, but not recorded: "
    // when the run went out (sentUnrecorded names what went out), then the cause.
    static QString failureText(const QString &what, const QString &sentUnrecorded, const QString &cause);

    struct RecordedFailure
    {
        ErrorInfo alert;
        bool writeFailed = false;
    };
    static RecordedFailure recordFailure(const QString &connStr, const QString &what, const ErrorInfo &cause,
                                         const QString &sentUnrecorded, const std::function<void()> &writeRow);
};

} // namespace qb
