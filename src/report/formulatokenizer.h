#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace qb::report {

enum class FormulaTokenType
{
    Number,
    String,
    Date,       // #2024-03-05#
    DateTime,   // #2024-03-05 10:30#
    Field,      // {Table.Field}
    Parameter,  // {?Name}
    Identifier, // keywords and function names
    Operator,   // = <> < <= > >= + - * / &
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    End
};

struct FormulaToken
{
    FormulaTokenType type = FormulaTokenType::End;
    QString text;     // operator, identifier, parameter name or field as written
    QVariant value;   // literals
    QString table;    // fields: the part before the first "." (may be empty)
    QString field;    // fields: the part after it
    int position = 1; // of the first character, counted from 1
};

// Cuts a selection formula into tokens; throws ReportError FormulaSyntax naming the position.
QList<FormulaToken> tokenizeFormula(const QString& text);

// The message every formula error carries, so that they all read alike.
[[noreturn]] void throwFormulaError(int number, int position, const QString& what);

} // namespace qb::report
