#pragma once

#include "engine/package.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace qb {

class ReportOpener;
class ReportSession;
struct Schedule;

// What a stored schedule or package report gives its report before it runs or is previewed.
struct StoredReport
{
    QString reportPath;
    // Logged on with only when both are given.
    QString userName;
    QString password;
    // Empty: the report's own formula holds.
    QString selectionForm;
    // By position; a null value reads as the empty text.
    QList<QVariant> values;

    // A schedule's: its log-on only when it asks for one.
    static StoredReport of(const Schedule &schedule);
    // A package report's: its values, without a log-on or a formula, which packages do not store.
    static StoredReport of(const Package::Report &report);
};

// Opens a stored report and prepares it as every run and every preview of it does, so that a
// preview shows what the run sends: the database log-on when both user and password are given,
// the parameters cleared and then the stored values by position (each converted by its field's
// value type; a report without parameter fields passes them over; a value with no field to go to
// raises "Subscript out of range" [9]), and the selection formula when one is stored. A parameter
// without a stored value keeps none, and the report's default decides. The report becomes
// current (current, when given) as soon as it is open; loggedOn is called once the log-on is
// given, before any value. Raises the error of whatever failed.
std::shared_ptr<ReportSession> PrepareStoredReport(const StoredReport &stored, ReportOpener &engine,
                                                   std::shared_ptr<ReportSession> *current,
                                                   const std::function<void()> &loggedOn = {});

// The database log-on given to each table of the report's database (server and database left
// empty). Raises what the report engine raises.
void LogOnToEveryTable(ReportSession &report, const QString &userName, const QString &password);

} // namespace qb
