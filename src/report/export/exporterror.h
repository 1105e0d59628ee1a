#pragma once

#include "report/reporterror.h"

#include <QString>

namespace qb::report {

// What an export raises when it cannot write its file or hand it on. It is one of the engine's
// errors, so whoever catches ReportError around a run or an export catches these too; the
// numbers 3001.. tell an export's failures apart from the engine's own.
class ExportError : public ReportError
{
public:
    enum Number {
        UnknownFormat = 3001,
        FolderMissing = 3002,
        CannotWrite = 3003,
        TooLarge = 3004,
        MailFailed = 3005,
        NoMailer = 3006,
    };

    ExportError(int number, QString description);
};

} // namespace qb::report
