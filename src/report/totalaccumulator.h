#pragma once

#include "report/reportdefinition.h"

#include <QVariant>

namespace qb::report {

// Keeps one running total (sum, count, average, minimum or maximum) over the values it is given;
// empty values are left out, as in a count of a column with gaps.
class TotalAccumulator
{
public:
    explicit TotalAccumulator(TotalFunction function, QString field);

    // Throws ReportError TypeMismatch when a sum or average meets a value that is no number.
    void add(const QVariant& value);
    void reset();
    // A double for sum and average, a qlonglong for count, the value itself for min and max;
    // null when there was nothing to total (a count is then 0).
    QVariant result() const;

private:
    TotalFunction m_function;
    QString m_field;
    double m_sum = 0;
    qlonglong m_count = 0;
    QVariant m_extreme;
};

} // namespace qb::report
