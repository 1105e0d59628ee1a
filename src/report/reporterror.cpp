/*
 * Builds the message bytes at construction, so what() returns a pointer into stored data; m_what
 * is declared last because fullText() reads the number and the description.
 */
#include "report/reporterror.h"

namespace qb::report {

ReportError::ReportError(int number, QString description)
    : m_number(number), m_description(std::move(description)), m_what(fullText().toUtf8())
{
}

ReportError::ReportError(int number, QString description, int position)
    : m_number(number), m_description(std::move(description)), m_position(position),
      m_what(fullText().toUtf8())
{
}

QString ReportError::fullText() const
{
    return m_description + QStringLiteral(" [") + QString::number(m_number) + QStringLiteral("]");
}

} // namespace qb::report
