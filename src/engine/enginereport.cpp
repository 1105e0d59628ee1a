/*
 * Opens reports by path and drives each through a session that forwards table log-on, parameters,
 * the selection formula and exports to the one report it holds. An export writes its settings into
 * the report's own options and then starts the engine's export. For a mail destination the engine
 * hands the finished file back to the mailer here, which sends it through a mail session. The
 * opener wires that mailer in when it is built and withdraws it when it goes, so it has to exist
 * before a mailed export runs.
 */
#include "engine/enginereport.h"

#include "engine/errorinfo.h"
#include "engine/mailprocedures.h"
#include "engine/programfolder.h"
#include "mail/mailmessage.h"
#include "mail/mailsession.h"
#include "report/application.h"
#include "report/exportsinks.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "report/selectionformula.h"

namespace qb {

// Empty until a caller stores a session here. Shared ownership keeps a session alive for a holder
// that still uses it after this variable is replaced.
std::shared_ptr<ReportSession> g_CrReport;

namespace {

// A scheduled Excel export, mailed or written: the whole report with its column headings, its
// group and total rows, one worksheet for all pages, totals as values rather than formulas.
void setScheduledExcelLayout(report::ExportOptions &o)
{
    o.ExcelTabHasColumnHeadings = true;
    o.ExcelUseTabularFormat = false;
    o.ExcelCreatePageBreaks = false;
    o.ExcelAreaType = 4;
    o.ExcelUseWorksheetFunctions = false;
}

// The engine's own mail destination: the export goes out as one attachment through the mail
// profile, to every entry of the list (a last entry without its ";" included). A failure reaches
// the run that exported as the engine's error with the mail's own number and description.
class ProfileExportMailer final : public report::ExportMailer
{
public:
    // The unnamed second argument is not used: the recipients come from mailToList alone.
    void send(const QString &filePath, const QString &, const QString &mailToList, const QString &subject,
              const QString &message) override
    {
        try {
            // The session is local to the call, so each mailed export logs on anew and nothing is
            // carried over from one mail to the next.
            mail::MailSession session(ProgramFolder());
            session.logon(ReadMailProfile());
            mail::MailMessage mail = session.outbox().add();
            mail.setSubject(subject);
            mail.setText(message);
            for (const QString &recipient : RecipientEntries(mailToList))
                mail.recipients().add(recipient);
            // Names are looked up in the address book only after the whole list is added, so one
            // call covers every recipient.
            mail.recipients().resolve(session.addressBook());
            mail::Attachment &attachment = mail.attachments().add();
            // One past the end of the text: a message of 20 characters puts the attachment at 21,
            // an empty one at 1.
            attachment.position = 1 + int(message.size());
            attachment.source = filePath;
            mail.send();
        } catch (const report::ReportError &) {
            // Rethrown as it is, so that a derived type such as ExportError survives; the handler
            // below would rebuild it as a plain ReportError.
            throw;
        } catch (...) {
            // describeError accepts whatever was thrown; an exception of no known type comes back
            // with number 0 and still leaves here as a ReportError.
            const ErrorInfo error = describeError(std::current_exception());
            throw report::ReportError(static_cast<int>(error.number), error.description);
        }
    }
};

} // namespace

// The report must not be null: the methods below dereference it without a test.
EngineReportSession::EngineReportSession(std::shared_ptr<report::Report> report) : m_report(std::move(report)) {}

int EngineReportSession::tableCount() const { return m_report->Tables().Count(); }

// Sets the log-on of the one table named by position; a caller that wants the whole report repeats
// this for each of tableCount() tables.
void EngineReportSession::setLogOnInfo(int table, const QString &server, const QString &database,
                                       const QString &user, const QString &password)
{
    m_report->Tables().Item(table).SetLogOnInfo(server, database, user, password);
}

int EngineReportSession::parameterCount() const { return m_report->ParameterFields().Count(); }
int EngineReportSession::parameterValueType(int k) const { return m_report->ParameterFields().Item(k).ValueType(); }
QString EngineReportSession::parameterName(int k) const { return m_report->ParameterFields().Item(k).Name(); }

void EngineReportSession::addCurrentValue(int k, const QVariant &value)
{
    m_report->ParameterFields().Item(k).AddCurrentValue(value);
}

void EngineReportSession::clearCurrentValueAndRange(int k)
{
    m_report->ParameterFields().Item(k).ClearCurrentValueAndRange();
}

QVariantList EngineReportSession::parameterDefaultValues(int k) const
{
    const report::ParameterFieldDefinition &field = m_report->ParameterFields().Item(k);
    QVariantList values;
    // Default values count from 1 with the last included: three defaults are read as 1, 2 and 3,
    // and a parameter without defaults gives an empty list.
    for (int n = 1; n <= field.NumberOfDefaultValues(); ++n)
        values << field.DefaultValue(n);
    return values;
}

std::optional<QVariant> EngineReportSession::firstCurrentValue(int k) const
{
    const auto &field = m_report->ParameterFields().Item(k);
    // Tested first so that a caller can tell a parameter with no value yet (nullopt) from one
    // whose value is a null QVariant.
    if (!field.HasCurrentValue())
        return std::nullopt;
    return field.CurrentValue(1);
}

// With prompting off nobody is asked for a missing parameter, so the values have to be supplied
// through addCurrentValue before the export.
void EngineReportSession::suppressPrompts()
{
    m_report->SetEnableParameterPrompting(false);
    m_report->SetDisplayProgressDialog(false);
}

void EngineReportSession::setRecordSelectionFormula(const QString &formula)
{
    m_report->SetRecordSelectionFormula(formula);
}

QString EngineReportSession::recordSelectionFormula() const { return m_report->RecordSelectionFormula(); }

// Checks the formula against the report's table and parameter names without assigning it;
// setRecordSelectionFormula remains a separate step. Whatever the check throws reaches the caller.
void EngineReportSession::checkSelectionFormula(const QString &formula) const
{
    QStringList parameters;
    for (int i = 1; i <= m_report->ParameterFields().Count(); ++i)
        parameters << m_report->ParameterFields().Item(i).Name();
    const report::ReportDefinition *definition = m_report->definition();
    // A report without a definition is checked against an empty table list, while its parameter
    // names still count.
    report::SelectionFormula(formula).checkNames(definition ? definition->tables : QStringList(), parameters);
}

QString EngineReportSession::title() const { return m_report->ReportTitle(); }

QString EngineReportSession::description() const { return m_report->ReportComments(); }

void EngineReportSession::exportToMail(int formatType, const QString &mailTo, const QString &subject,
                                       const QString &message)
{
    // A reference to the report's own options, not a copy: Export takes no settings as arguments
    // and works from what is written here.
    report::ExportOptions &o = m_report->ExportOptions();
    o.DestinationType = report::ExportDestinationTypes::Mail;
    o.MailToList = mailTo;
    o.MailSubject = subject;
    o.MailMessage = message;
    if (formatType == report::ExportFormatTypes::Excel)
        setScheduledExcelLayout(o);
    o.FormatType = formatType;
    m_report->Export(false);
}

void EngineReportSession::exportToFile(int formatType, const QString &fileName)
{
    report::ExportOptions &o = m_report->ExportOptions();
    // HTML takes its target from HTMLFileName, the other formats from DiskFileName; the
    // destination type is DiskFile for both. Page separation and the navigator are turned off for
    // HTML.
    if (formatType == report::ExportFormatTypes::HTML) {
        o.HTMLFileName = fileName;
        o.HTMLEnableSeparatedPages = false;
        o.HTMLHasPageNavigator = false;
    } else {
        o.DiskFileName = fileName;
        if (formatType == report::ExportFormatTypes::Excel)
            setScheduledExcelLayout(o);
    }
    o.DestinationType = report::ExportDestinationTypes::DiskFile;
    o.FormatType = formatType;
    m_report->Export(false);
}

EngineReportOpener::EngineReportOpener()
    : m_application(std::make_unique<report::Application>()), m_mailer(std::make_shared<ProfileExportMailer>())
{
    // One mailer serves both routes. The application receives the shared pointer, the export sinks
    // only a raw one that does not keep the mailer alive, which is why the destructor has to
    // withdraw it.
    m_application->setMailer(m_mailer);
    // Mailed exports made outside an opened report (the export sinks' own mail sink) go the same way.
    report::installExportMailer(m_mailer.get());
}

// Runs before m_mailer is released, so the sinks are not left with a dangling pointer. The
// comparison leaves a mailer alone that somebody else installed in the meantime.
EngineReportOpener::~EngineReportOpener()
{
    if (report::installedExportMailer() == m_mailer.get())
        report::installExportMailer(nullptr);
}

// Each call makes a new session and leaves g_CrReport as it is; making the report the current one
// is up to the caller.
std::shared_ptr<ReportSession> EngineReportOpener::openReport(const QString &path)
{
    return std::make_shared<EngineReportSession>(m_application->OpenReport(path));
}

EngineReportOpener &g_CrApp()
{
    // Built on the first call, which is also when the mailer gets installed, and kept until the
    // process exits.
    static EngineReportOpener application;
    return application;
}

} // namespace qb
