#pragma once

#include "report/reportdefinition.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qb::report {

// One parameter of a report: its definition and the current values the program gives it.
class ParameterFieldDefinition
{
public:
    explicit ParameterFieldDefinition(ParameterDefinition definition);

    QString Name() const { return m_def.name; }
    int ValueType() const { return m_def.valueType; }
    QString Prompt() const { return m_def.prompt; }

    int NumberOfDefaultValues() const { return int(m_def.defaults.size()); }
    // The n-th default value, from 1, typed by the value type. Throws IndexOutOfRange.
    QVariant DefaultValue(int n) const;

    bool HasCurrentValue() const { return !m_current.isEmpty(); }
    int NumberOfCurrentValues() const { return int(m_current.size()); }
    // The n-th current value, from 1 (the first by default). Throws IndexOutOfRange.
    QVariant CurrentValue(int n = 1) const;

    // Adds a current value, converted to the parameter's type: a typed value, or a text that
    // converts (in the locale's form or the ISO/C form). Throws TypeMismatch or InvalidUseOfNull.
    void AddCurrentValue(const QVariant& value);
    void ClearCurrentValueAndRange() { m_current.clear(); }

    // What a run binds: the first current value, else the first default. Throws ParameterMissing.
    QVariant valueForRun() const;

private:
    ParameterDefinition m_def;
    QList<QVariant> m_current;
};

// The parameter fields of a report in their order, counted from 1.
class ParameterFieldDefinitions
{
public:
    int Count() const { return int(m_fields.size()); }
    // Throws IndexOutOfRange for a position outside 1..Count().
    ParameterFieldDefinition& Item(int i);
    const ParameterFieldDefinition& Item(int i) const;
    ParameterFieldDefinition& operator()(int i) { return Item(i); }
    // The field of that name (letter case ignored), or nullptr.
    const ParameterFieldDefinition* find(const QString& name) const;

    void append(ParameterDefinition definition)
    {
        m_fields.append(ParameterFieldDefinition(std::move(definition)));
    }

private:
    QList<ParameterFieldDefinition> m_fields;
};

} // namespace qb::report
