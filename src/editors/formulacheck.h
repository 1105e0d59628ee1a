#pragma once

#include <QString>

#include <optional>

class QPlainTextEdit;

namespace qb {

class ReportSession;

// The apostrophes of a formula box as double quotes: the formula language quotes texts with
// double quotes, and the boxes never keep an apostrophe.
QString FormulaQuotes(const QString &text);

// What the report engine finds wrong with a record selection formula.
struct FormulaFault
{
    QString message;  // "An error was detected. " and the engine's description and number
    int position = 0; // the fault's first character, from 1; 0 when the engine names no place
};

// Checks a formula as the scheduled run will read it: its syntax, and the tables and parameters
// it names against the report. Without a report (its file could not be opened) only the syntax
// can be checked. Nothing when the formula may be stored; a blank one always may.
std::optional<FormulaFault> FindFormulaFault(const QString &formula, const ReportSession *report);

// Puts the box's cursor on the fault and the focus in the box.
void ShowFormulaFault(QPlainTextEdit &box, const FormulaFault &fault);

} // namespace qb
