#pragma once

#include <QString>

#include <exception>

namespace qb {

// The number and description of whatever error a pass caught, whichever layer raised it.
struct ErrorInfo
{
    qint64 number = 0;
    QString description;
};

ErrorInfo describeError(std::exception_ptr error);

// Runs f and drops whatever it throws: a failure row or alert that cannot be written must not end
// the pass or the process; the pass then simply ends, and the schedule stays due.
template <class F> void IgnoringFailure(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

} // namespace qb
