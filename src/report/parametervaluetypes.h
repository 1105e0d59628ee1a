#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

// The value-type codes of a report parameter and how a stored parameter text becomes the typed
// value a parameter field takes.
namespace qb::report {

namespace ParameterValueTypes {
constexpr int Number = 7;
constexpr int Boolean = 9;
constexpr int Date = 10;
constexpr int Text = 12;
constexpr int DateTime = 16;
constexpr int NoFixedType = 22; // passed on as stored
} // namespace ParameterValueTypes

// Whether a definition may declare a parameter of this code.
bool isParameterValueType(int code);
QString parameterValueTypeName(int code);

// Converts a stored value (normally text) by a parameter's value-type code: 7 a double, 9 a
// Boolean ("True"/"False" in any case, or a number, zero false), 10 a date, 12 the text, 16 a
// date-time, 22 the value unconverted. Returns no value for any other code: such a parameter is
// given nothing. Throws ReportError TypeMismatch when the text does not convert, and
// InvalidUseOfNull for a null value of a converted code.
// Stored values are read by one fixed rule, never by the locale: the editor and the scheduler may
// run under different locales, and a text one writes must mean the same to the other. Numbers
// take "." as the decimal point and no group separators; a date is 2024-03-05 alone; date-times
// are ISO 8601 (2024-03-05, 2024-03-05 14:30, 2024-03-05T14:30:00, seconds and milliseconds
// optional).
std::optional<QVariant> ConvertParameterValue(int valueType, const QVariant& stored);

// A value as the text ConvertParameterValue reads back the same, whatever the locale.
QString StoredParameterText(const QVariant& value);

// The typed value a parameter field of this code holds for a given value: what AddCurrentValue
// stores. Accepts typed values and texts that convert, in the locale's form or the ISO and C
// forms (a value handed over in one process, as typed at a prompt); throws like
// ConvertParameterValue. `what` names the parameter in the error.
QVariant coerceParameterValue(int valueType, const QVariant& value, const QString& what,
                              const QLocale& locale = QLocale());

// A parameter value as text in the locale's form, for showing it; coerceParameterValue reads it
// back under the same locale.
QString ParameterValueText(const QVariant& value, const QLocale& locale = QLocale());

// Whether a value holds a number of any integer or floating type (as the SQL drivers give them).
bool isNumericValue(const QVariant& value);

// Text parsing shared with the formula language and the layout; each returns nothing when the
// text does not read.
std::optional<double> parseNumberText(const QString& text, const QLocale& locale = QLocale());
std::optional<bool> parseBooleanText(const QString& text, const QLocale& locale = QLocale());
std::optional<QDateTime> parseDateTimeText(const QString& text, const QLocale& locale = QLocale());
std::optional<QDate> parseDateText(const QString& text, const QLocale& locale = QLocale());

} // namespace qb::report
