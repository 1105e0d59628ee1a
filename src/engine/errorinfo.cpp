/*
 * Reduces a caught exception to a number and a description by rethrowing it into a series of typed
 * handlers, and words that pair for alert mails.
 */
#include "engine/errorinfo.h"

#include "engine/engineerror.h"
#include "engine/runmail.h"
#include "mail/mailerror.h"
#include "platform/platformerror.h"
#include "report/reporterror.h"

namespace qb {

QString ErrorInfo::text() const
{
    return description + QLatin1String(" [") + QString::number(number) + QLatin1Char(']');
}

void SendErrorAlert(RunMail &mail, const QString &alertWho, const QString &procedure,
                    const ErrorInfo &error)
{
    // The placeholder is filled before the error text is joined on, so a "%1" inside a description
    // stays untouched.
    mail.SendMail(QStringLiteral("An error occured in %1. ").arg(procedure) + error.text(), alertWho,
                  QStringLiteral("Pagewick Error"), QStringLiteral("1"));
}

ErrorInfo describeError(std::exception_ptr error)
{
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const EngineError &e) {
        return {e.number(), e.description()};
    } catch (const report::ReportError &e) { // an export's ExportError among them
        return {e.number(), e.description()};
    } catch (const mail::MailError &e) {
        return {e.number(), e.description()};
    } catch (const PlatformError &e) {
        return {e.number(), e.description()};
    } catch (const std::exception &e) {
        // Has to follow the typed handlers: EngineError is a std::exception too and would lose its
        // number here.
        return {0, QString::fromUtf8(e.what())};
    } catch (...) {
        return {0, QStringLiteral("Unknown error")};
    }
}

} // namespace qb
