#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace qb::report {

enum class FormulaNodeKind
{
    Literal,   // value
    Field,     // table, name; index once bound to the query's columns
    Parameter, // name; value once bound
    Negate,    // args[0]
    Not,       // args[0]
    And,       // args[0], args[1]
    Or,
    Binary,     // op: = <> < <= > >= + - * / &
    InList,     // args[0] in [args[1..]]
    InRange,    // args[0] in args[1] to args[2]
    Like,       // args[0] like args[1]
    StartsWith, // args[0] startswith args[1]
    Call        // name (upper case), args
};

// One node of a parsed selection formula. The tree is built once and evaluated for each row.
struct FormulaNode
{
    FormulaNodeKind kind = FormulaNodeKind::Literal;
    int position = 1;
    QVariant value;
    QString table;
    QString name;
    QString op;
    int index = -1;
    int depth = 1;
    std::vector<std::unique_ptr<FormulaNode>> args;
};

} // namespace qb::report
