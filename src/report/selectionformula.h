#pragma once

#include "report/formulanode.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace qb::report {

// A record selection formula, parsed once, bound to the query's columns and the parameters'
// values, then evaluated for each row. Text comparisons ignore letter case.
class SelectionFormula
{
public:
    using ParameterLookup = std::function<QVariant(const QString& name, int position)>;

    // Parses; throws ReportError FormulaSyntax with the position. A blank text selects every row.
    explicit SelectionFormula(const QString& text);
    ~SelectionFormula();
    SelectionFormula(SelectionFormula&&) noexcept;
    SelectionFormula& operator=(SelectionFormula&&) noexcept;

    bool isEmpty() const { return !m_root; }

    // Checks names that are known without the data: the table of each {Table.Field} and each
    // {?Name}. Throws ReportError FormulaSyntax with the position.
    void checkNames(const QStringList& tables, const QStringList& parameters) const;

    // Resolves each field to a column of the query's result and each parameter to its value.
    // A field resolves to the column named "Table.Field", else to the column named "Field";
    // names compare without letter case. Throws ReportError FormulaSyntax for an unknown one.
    // The lookup may throw (a parameter without a value).
    void bind(const QStringList& tables, const QStringList& columns,
              const ParameterLookup& parameter);

    // The day CurrentDate gives (the run's print time).
    void setNow(const QDateTime& now) { m_now = now; }

    // Whether the row (values in the order of the bound columns) is selected. Throws ReportError
    // FormulaEvaluation for values that do not go together (a text compared with a number).
    bool matches(const QVariantList& row) const;

    // The value of the whole formula for a row; for tests and the developer tool.
    QVariant evaluate(const QVariantList& row) const;

    // The column index a {Table.Field} or "Table.Field" reference resolves to, or -1.
    static int resolveColumn(const QString& table, const QString& field,
                             const QStringList& columns);

private:
    QVariant eval(const FormulaNode& node, const QVariantList& row) const;
    QVariant call(const FormulaNode& node, const QVariantList& row) const;

    std::unique_ptr<FormulaNode> m_root;
    QDateTime m_now;
};

} // namespace qb::report
