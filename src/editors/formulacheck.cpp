/*
 * Checks a selection formula by letting the parser throw, turns what it throws into a message with
 * a position, and puts the cursor of the formula's box there.
 */
#include "editors/formulacheck.h"

#include "engine/errorinfo.h"
#include "engine/reportsession.h"
#include "report/reporterror.h"
#include "report/selectionformula.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace qb {

namespace {

const QLatin1String LeadIn("An error was detected. ");

} // namespace

QString FormulaQuotes(const QString &text)
{
    QString quoted = text;
    quoted.replace(u'\'', u'"');
    return quoted;
}

std::optional<FormulaFault> FindFormulaFault(const QString &formula, const ReportSession *report)
{
    try {
        if (report)
            report->checkSelectionFormula(formula);
        else
            report::SelectionFormula parsed(formula);
    } catch (const report::ReportError &e) {
        // Only this error carries a position, so it is caught before the general case, which
        // reports 0 for none.
        return FormulaFault{LeadIn + e.fullText(), e.position()};
    } catch (...) {
        return FormulaFault{LeadIn + describeError(std::current_exception()).text(), 0};
    }
    return std::nullopt;
}

void ShowFormulaFault(QPlainTextEdit &box, const FormulaFault &fault)
{
    if (fault.position > 0) {
        QTextCursor cursor = box.textCursor();
        // Positions count from 1 and the cursor from 0. The limit keeps a position past the text
        // at its end.
        cursor.setPosition(qMin(fault.position - 1, int(box.toPlainText().size())));
        box.setTextCursor(cursor);
    }
    box.setFocus();
}

} // namespace qb
