#include "editors/parhandover.h"

#include "desktop/widgets/keyeditemlist.h"
#include "engine/packagestore.h"
#include "engine/globals.h"
#include "engine/reportsession.h"
#include "engine/runreport.h"
#include "engine/sharedprocedures.h"
#include "report/parametervaluetypes.h"
#include "report/reporterror.h"

#include <array>

namespace qb {

namespace {

// tag, rows start from the opener's values, can cancel, rebuilds the opener's list, writes tmpPar
const std::array<ParCallerRules, 4> CallerTable{{
    {QStringLiteral("frmAddReport"), false, true, true, false},
    {QStringLiteral("frmPar"), false, true, true, false},
    // The package wizard keeps the values with the report it adds, in memory, until its Finish.
    {QStringLiteral("frmWiz"), false, false, false, false},
    {QStringLiteral("frmViewer"), true, true, false, false},
}};

const ParCallerRules UnknownCaller{};

// The value a field of this type gets from a text, by the rule every stored value is read by;
// no value for a type that takes none. Throws the engine's TypeMismatch or InvalidUseOfNull.
std::optional<QVariant> converted(int valueType, const QString &text)
{
    return report::ConvertParameterValue(valueType, text);
}

// How a value of the type is written, for telling the user what to type.
QString expectedForm(int valueType)
{
    namespace T = report::ParameterValueTypes;
    switch (valueType) {
    case T::Number:
        return QStringLiteral("a number with a point for decimals and no thousands separators, such as 1250.5");
    case T::Boolean:
        return QStringLiteral("True or False");
    case T::Date:
        return QStringLiteral("a date as 2024-03-05");
    case T::DateTime:
        return QStringLiteral("a date as 2024-03-05, or a date and time as 2024-03-05 14:30");
    default:
        return QStringLiteral("a value of its kind");
    }
}

QString refusalText(const QString &name, int valueType, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Please give the parameter %1 a value: %2.").arg(name, expectedForm(valueType));
    return QStringLiteral("The value \"%1\" does not suit the parameter %2. Please type %3.")
        .arg(typed, name, expectedForm(valueType));
}

} // namespace

const ParCallerRules &ParCallerRulesFor(const QString &caller)
{
    for (const ParCallerRules &rules : CallerTable)
        if (rules.tag == caller)
            return rules;
    return UnknownCaller;
}

namespace ParHandOver {

QList<ParameterRow> Load(const ReportSession &report, const QString &caller)
{
    const ParCallerRules &rules = ParCallerRulesFor(caller);
    const int n = report.parameterCount();
    g_ParNames = QStringList(n);
    if (rules.startsFromOpenerValues) {
        while (g_ParValues.size() < n)
            g_ParValues.append(QString());
    } else {
        g_ParValues = QStringList(n);
    }

    QList<ParameterRow> rows;
    for (int i = 1; i <= n; ++i) {
        ParameterRow row;
        row.name = report.parameterName(i);
        // Shown in the form a stored value is read back in, so that taking a default as it
        // stands always stores a value the scheduler reads.
        for (const QVariant &value : report.parameterDefaultValues(i))
            row.defaults << report::StoredParameterText(value);
        if (!row.defaults.isEmpty())
            row.text = row.defaults.first();
        if (rules.startsFromOpenerValues)
            row.text = g_ParValues.at(i - 1);
        rows << row;
    }
    return rows;
}

std::optional<ParameterRefusal> Check(const ReportSession &report, const QStringList &typed)
{
    const int n = report.parameterCount();
    for (int i = 1; i <= n; ++i) {
        const QString text = typed.value(i - 1);
        const int valueType = report.parameterValueType(i);
        try {
            // The report gets the text as typed; the opener stores it without its apostrophes.
            // Both must read.
            converted(valueType, text);
            converted(valueType, StripQuotes(text));
        } catch (const report::ReportError &) {
            return ParameterRefusal{i, refusalText(report.parameterName(i), valueType, text)};
        }
    }
    return std::nullopt;
}

void Apply(ReportSession &report, const QString &caller, const QStringList &typed, KeyedItemList *openerList)
{
    const ParCallerRules &rules = ParCallerRulesFor(caller);
    const int n = report.parameterCount();
    QStringList names;
    QStringList values;
    for (int i = 1; i <= n; ++i) {
        names << report.parameterName(i);
        values << StripQuotes(typed.value(i - 1));
    }

    if (rules.writesTmpPar) {
        QList<StoredParameter> parameters;
        for (int i = 0; i < n; ++i)
            parameters.append({names[i], values[i]});
        PackageStore().addWizardParameters(g_PkgRptKey, parameters);
    }

    ClearParameters(report);
    if (rules.rebuildsOpenerList && openerList)
        openerList->clear();
    g_ParNames = QStringList(n);
    while (g_ParValues.size() < n)
        g_ParValues.append(QString());
    for (int i = 1; i <= n; ++i) {
        g_ParNames[i - 1] = names[i - 1];
        g_ParValues[i - 1] = values[i - 1];
        if (const std::optional<QVariant> value = converted(report.parameterValueType(i), typed.value(i - 1)))
            report.addCurrentValue(i, *value);
        if (rules.rebuildsOpenerList && openerList) {
            // Two names can make the same key with their positions (A at 11, A1 at 1).
            QString key = names[i - 1] + QString::number(i);
            while (openerList->contains(key))
                key += u'_';
            openerList->addItem(key, names[i - 1], 0);
            openerList->setSubItem(key, 1, values[i - 1]);
        }
    }
}

} // namespace ParHandOver

} // namespace qb
