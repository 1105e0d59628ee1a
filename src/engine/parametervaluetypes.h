#pragma once

#include <QVariant>

namespace qb {

// How a stored parameter text becomes a parameter's current value, by the report engine's
// value-type code. Scheduler and editor read what each other stored, so the conversion does not
// follow the user's locale: numbers use "." as the decimal point and no group separators, dates
// and date-times are ISO 8601 (2024-03-05, 2024-03-05 14:30 or 2024-03-05T14:30:00).
class ParameterValueTypes
{
public:
    enum Code { Number = 7, Boolean = 9, Date = 10, Text = 12, DateTime = 16, Untyped = 22 };

    enum class Outcome {
        Value,    // give `value` to the parameter
        NoValue,  // a code no rule converts: the parameter gets no value
        Mismatch  // the text does not convert to the parameter's type
    };

    struct Conversion
    {
        Outcome outcome = Outcome::NoValue;
        QVariant value;
    };

    static Conversion convert(int valueTypeCode, const QVariant &stored);
};

} // namespace qb
