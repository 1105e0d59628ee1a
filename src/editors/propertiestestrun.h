#pragma once

#include <QString>
#include <QStringList>

namespace qb {

class ReportSession;

// "&Test..." of the properties dialog: gives the report the values of the dialog's list by
// position, converted by each field's value type, and the formula of its box, ready for the
// preview. It starts from no values at all, so the preview shows exactly what the list holds and
// not values an earlier test or the parameter dialog left. A value that does not convert, or a
// formula the report refuses, is skipped and the rest still goes through.
void PrepareTestRun(ReportSession &report, const QStringList &listValues, const QString &formula);

} // namespace qb
