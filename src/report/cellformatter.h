#pragma once

#include "report/layout.h"
#include "report/reportdefinition.h"

#include <QLocale>
#include <QVariant>

namespace qb::report {

// Turns a value from the database into a cell: the typed value (dates that SQLite keeps as
// text become dates) and its text in the column's number or date format.
class CellFormatter
{
public:
    explicit CellFormatter(QLocale locale = QLocale()) : m_locale(std::move(locale)) {}

    LayoutCell cell(const QVariant& raw, const ColumnDefinition& column) const;
    QVariant typed(const QVariant& raw, const ColumnDefinition& column) const;
    QString text(const QVariant& value, const ColumnDefinition& column) const;

    // A number in a pattern such as "#,##0.00", "0.0%", "$#,##0" or "0 kg".
    QString formatNumber(double value, const QString& pattern) const;

private:
    QLocale m_locale;
};

} // namespace qb::report
