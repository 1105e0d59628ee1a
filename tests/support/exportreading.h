#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace qb::test {

// Runs a program to its end and gives what it wrote on standard output. A program that does not
// end within a minute or ends with an error is warned about with its standard error, which errors
// (when given) receives in any case.
QString runProgram(const QString &program, const QStringList &arguments, QString *errors = nullptr);

// The first capture of every line of the text that matches, in order: the order numbers of an
// export's detail lines.
QStringList orderNumbers(const QString &text, const QRegularExpression &line);

// The order numbers the example sales database holds for a condition on its orders (o) and their
// customers (c), in the order the orders report lists them; read by the sqlite3 tool.
QStringList expectedOrders(const QString &salesDb, const QString &where);

// A PDF's text as pdftotext -layout shows it.
QString pdfText(const QString &pdf);
// The order numbers of a PDF of the example orders report: its detail lines begin with the number
// and the order date.
QStringList pdfOrderNumbers(const QString &pdf);
// A workbook's cells as xls2csv shows them.
QString workbookText(const QString &xls);

} // namespace qb::test
