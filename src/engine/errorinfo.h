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

} // namespace qb
