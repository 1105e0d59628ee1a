#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

class KeyedItemList;
class ReportSession;

// What each window that opens the parameter dialog expects of it. The tag the opener leaves in
// g_ParCaller picks the row; an unknown tag gets the arrays and nothing more.
struct ParCallerRules
{
    QString tag;
    // g_ParValues already holds the stored values, and the rows start from them.
    bool startsFromOpenerValues = false;
    // The dialog may be left by Cancel (and Esc, and the window's close).
    bool canCancel = true;
    // OK rebuilds the opener's parameter list (its lsvPar).
    bool rebuildsOpenerList = false;
    // OK stores one tmpPar row per field under g_PkgRptKey.
    bool writesTmpPar = false;
};

const ParCallerRules &ParCallerRulesFor(const QString &caller);

// One row of the dialog as it starts: the field's name, its default values as text, and the
// text its box shows.
struct ParameterRow
{
    QString name;
    QStringList defaults;
    QString text;
};

// A value its field cannot take: the field's position (from 1) and what to tell the user.
struct ParameterRefusal
{
    int position = 0;
    QString message;
};

// The report-parameter hand-over (g_ParCaller, g_ParNames, g_ParValues, g_ParCancelled and, for
// the package wizard, tmpPar) between the dialog and the window that opened it.
namespace ParHandOver {

// Sizes g_ParNames (emptied) and g_ParValues (emptied, or padded when the opener's values stay)
// to the report's fields, and gives the rows the dialog starts with.
QList<ParameterRow> Load(const ReportSession &report, const QString &caller);

// Whether every typed value can become its field's current value and be stored for later runs;
// the first one that cannot, otherwise. Nothing changes.
std::optional<ParameterRefusal> Check(const ReportSession &report, const QStringList &typed);

// OK, once Check found nothing: the report's current values, the two arrays and what the opener
// gets besides (its list rebuilt, or tmpPar rows). The tmpPar rows are written first and in one
// transaction, so a failure there leaves everything as it was; it reaches the caller.
void Apply(ReportSession &report, const QString &caller, const QStringList &typed, KeyedItemList *openerList);

} // namespace ParHandOver

} // namespace qb
