#pragma once

#include "report/layout.h"
#include "report/reportdefinition.h"

#include <QList>
#include <QLocale>
#include <QVariant>

namespace qb::report {

// Turns a value from the database into a cell: the typed value (dates that SQLite keeps as
// text become dates) and its text in the column's number or date format.
class CellFormatter
{
public:
    explicit CellFormatter(QLocale locale = QLocale());

    LayoutCell cell(const QVariant& raw, const ColumnDefinition& column) const;
    // The same, with the text only when the sink asks for it.
    LayoutCell cell(const QVariant& raw, const ColumnDefinition& column,
                    const LayoutSink& sink) const;
    QVariant typed(const QVariant& raw, const ColumnDefinition& column) const;
    QString text(const QVariant& value, const ColumnDefinition& column) const;

    // A number in a pattern such as "#,##0.00", "0.0%", "$#,##0" or "0 kg".
    QString formatNumber(double value, const QString& pattern) const;

private:
    // A number pattern taken apart.
    struct NumberPattern
    {
        QString pattern;
        bool hasDigits = false;
        QString prefix, suffix;
        bool percent = false;
        bool grouping = false;
        int decimals = 0;
        int minIntegerDigits = 0;
    };
    const NumberPattern& numberPattern(const QString& pattern) const;
    // A number that is not negative with its decimals, Qt's 'f' format in this locale.
    QString quickNumber(double value, int decimals, bool grouping) const;

    QLocale m_locale;
    QLocale m_ungrouped; // the same locale without and with thousands separators
    QLocale m_grouped;
    mutable QList<NumberPattern> m_patterns;
    bool m_latinDigits = true; // dates and numbers in 0 to 9, which the quick ways write
    bool m_quickNumbers = false;
    QChar m_decimalPoint;
    QChar m_groupSeparator;
};

} // namespace qb::report
