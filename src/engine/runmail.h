#pragma once

#include "engine/errorinfo.h"

#include <QString>

namespace qb {

// The mail procedures the runs call. None of them lets an error through: each returns false
// after dealing with its own failure.
class RunMail
{
public:
    virtual ~RunMail() = default;
    // One package run: recipients 1..recipientCount of g_Recipients, files 1..attachmentCount
    // of g_Attach.
    virtual bool SendMailBatch(const QString &message, const QString &subject, int recipientCount,
                               int attachmentCount) = 0;
    virtual bool SendMailFile(const QString &message, const QString &subject,
                              const QString &sendTo, const QString &filePath) = 0;
    virtual bool SendMail(const QString &body, const QString &recipient, const QString &subject,
                          const QString &highFlag) = 0;
    // Why the last send that returned false failed: the mail component's number and description
    // (number 0 and no description when that is not known).
    virtual ErrorInfo lastFailure() const { return {}; }
};

} // namespace qb
