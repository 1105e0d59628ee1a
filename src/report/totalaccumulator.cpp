/*
 * Keeps one total over a stream of values: values go in one at a time, the total can be read at
 * any point, and a reset starts it afresh. Sum and average share one double sum and a count of the
 * values taken in, while minimum and maximum keep the extreme value itself. Empty values are
 * dropped before anything is counted, so they affect no total.
 */
#include "report/totalaccumulator.h"

#include "report/parametervaluetypes.h"
#include "report/reporterror.h"

#include <QDateTime>
#include <QLocale>

namespace qb::report {

namespace {

// Orders values of one column: numbers, dates, or texts without letter case.
int order(const QVariant& a, const QVariant& b)
{
    // Numbers compare as doubles, whatever their stored types. A mixed pair falls through to text,
    // where 10 sorts before "9".
    if (isNumericValue(a) && isNumericValue(b))
        return a.toDouble() < b.toDouble() ? -1 : (a.toDouble() > b.toDouble() ? 1 : 0);
    if (a.typeId() == QMetaType::QDate && b.typeId() == QMetaType::QDate)
        return a.toDate() < b.toDate() ? -1 : (a.toDate() > b.toDate() ? 1 : 0);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
        return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

} // namespace

TotalAccumulator::TotalAccumulator(TotalFunction function, QString field)
    : m_function(function), m_field(std::move(field))
{
}

void TotalAccumulator::add(const QVariant& value)
{
    // This precedes the count because the average divides by it: 10, null and 20 give 30 / 2 = 15.
    if (!value.isValid() || value.isNull())
        return;
    ++m_count;
    switch (m_function) {
    case TotalFunction::Sum:
    case TotalFunction::Average: {
        if (isNumericValue(value)) {
            m_sum += value.toDouble();
        } else if (value.typeId() == QMetaType::Bool) {
            // A true adds 1 and a false adds 0, so an average of them is the share of true values.
            m_sum += value.toBool() ? 1 : 0;
        } else if (auto d = parseNumberText(value.toString(), QLocale::c())) {
            m_sum += *d;
        } else {
            throw ReportError(
                ReportError::TypeMismatch,
                QStringLiteral(
                    "Type mismatch: the total of \"%1\" needs numbers, but a row holds \"%2\".")
                    .arg(m_field, value.toString().left(60)));
        }
        break;
    }
    case TotalFunction::Count:
        break;
    case TotalFunction::Minimum:
        // The strict comparison keeps the first of equal values: "abc" followed by "ABC" leaves
        // "abc".
        if (!m_extreme.isValid() || order(value, m_extreme) < 0)
            m_extreme = value;
        break;
    case TotalFunction::Maximum:
        if (!m_extreme.isValid() || order(value, m_extreme) > 0)
            m_extreme = value;
        break;
    }
}

void TotalAccumulator::reset()
{
    m_sum = 0;
    m_count = 0;
    m_extreme = QVariant();
}

QVariant TotalAccumulator::result() const
{
    switch (m_function) {
    case TotalFunction::Sum:
        // The count tells a sum of nothing, which is null, from values that add up to 0.
        return m_count ? QVariant(m_sum) : QVariant();
    case TotalFunction::Count:
        return m_count;
    case TotalFunction::Average:
        return m_count ? QVariant(m_sum / double(m_count)) : QVariant();
    case TotalFunction::Minimum:
    case TotalFunction::Maximum:
        return m_extreme;
    }
    return {};
}

} // namespace qb::report
