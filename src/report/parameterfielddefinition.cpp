/*
 * Holds each parameter's definition together with the current values added for it, and settles
 * which value a run uses. Positions count from 1 throughout, and a bad one throws instead of
 * giving an empty value.
 */
#include "report/parameterfielddefinition.h"

#include "report/parametervaluetypes.h"
#include "report/reporterror.h"

namespace qb::report {

namespace {

[[noreturn]] void outOfRange(const QString& what, int i, int count)
{
    throw ReportError(ReportError::IndexOutOfRange,
                      QStringLiteral("Subscript out of range: %1 %2 does not exist (there are %3).")
                          .arg(what)
                          .arg(i)
                          .arg(count));
}

} // namespace

ParameterFieldDefinition::ParameterFieldDefinition(ParameterDefinition definition)
    : m_def(std::move(definition))
{
}

// With two defaults, 1 and 2 are accepted; 0 and 3 throw, as does any position when the list is
// empty.
QVariant ParameterFieldDefinition::DefaultValue(int n) const
{
    if (n < 1 || n > m_def.defaults.size())
        outOfRange(QStringLiteral("default value"), n, int(m_def.defaults.size()));
    return m_def.defaults.at(n - 1);
}

QVariant ParameterFieldDefinition::CurrentValue(int n) const
{
    if (n < 1 || n > m_current.size())
        outOfRange(QStringLiteral("current value"), n, int(m_current.size()));
    return m_current.at(n - 1);
}

// The value is converted to the parameter's type before it is appended, so a conversion that
// throws leaves the list as it was.
void ParameterFieldDefinition::AddCurrentValue(const QVariant& value)
{
    m_current << coerceParameterValue(m_def.valueType, value,
                                      QStringLiteral("the parameter \"%1\"").arg(m_def.name));
}

// The first current value wins over the first default; further ones are not consulted. The lists'
// emptiness decides, so a null entry still counts as a value.
QVariant ParameterFieldDefinition::valueForRun() const
{
    if (!m_current.isEmpty())
        return m_current.first();
    if (!m_def.defaults.isEmpty())
        return m_def.defaults.first();
    throw ReportError(
        ReportError::ParameterMissing,
        QStringLiteral("The parameter \"%1\" has no value: give it a current value, or a "
                       "default in the report file.")
            .arg(m_def.name));
}

// Returns the stored element itself, so a current value added through it stays in the collection.
ParameterFieldDefinition& ParameterFieldDefinitions::Item(int i)
{
    if (i < 1 || i > m_fields.size())
        outOfRange(QStringLiteral("parameter field"), i, int(m_fields.size()));
    return m_fields[i - 1];
}

const ParameterFieldDefinition& ParameterFieldDefinitions::Item(int i) const
{
    if (i < 1 || i > m_fields.size())
        outOfRange(QStringLiteral("parameter field"), i, int(m_fields.size()));
    return m_fields.at(i - 1);
}

// Ignores case and returns the first match, or null when there is none. The pointer leads into
// m_fields, so do not keep it across changes to that list.
const ParameterFieldDefinition* ParameterFieldDefinitions::find(const QString& name) const
{
    for (const ParameterFieldDefinition& f : m_fields)
        if (f.Name().compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace qb::report
