#pragma once

#include <QString>

#include <exception>

namespace qb {

// The number and description of whatever error a pass caught, whichever layer raised it.
struct ErrorInfo
{
    qint64 number = 0;
    QString description;

    // description " [" number "]", as the boxes and alert mails write it.
    QString text() const;
};

ErrorInfo describeError(std::exception_ptr error);

class RunMail;

// The alert a pass sends about its failure to the alert address, marked urgent:
// "An error occured in <procedure>. " and the error's text.
void SendErrorAlert(RunMail &mail, const QString &alertWho, const QString &procedure,
                    const ErrorInfo &error);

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
