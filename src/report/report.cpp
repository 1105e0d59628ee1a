/*
 * Holds one report's definition together with the values the program may change before a run, and
 * drives its output. The constructor copies tables, parameters and selection formula out of the
 * shared, constant definition, so later changes touch only this object's own copies. Export checks
 * its options, creates a sink for a file or for mail and passes it to run, which gathers the
 * current settings into a request for ReportRunner. An object without a definition answers queries
 * with empty results, but run and Export throw NoReportOpen.
 */
#include "report/report.h"

#include "report/exportsinks.h"
#include "report/reporterror.h"
#include "report/reportrunner.h"
#include "report/selectionformula.h"

#include <QDir>
#include <QFileInfo>

namespace qb::report {

namespace {

[[noreturn]] void noReport()
{
    throw ReportError(ReportError::NoReportOpen, QStringLiteral("No report is open."));
}

} // namespace

Report::Report() = default;

Report::Report(ReportDefinition definition, std::shared_ptr<ExportMailer> mailer)
    : m_def(std::make_shared<const ReportDefinition>(std::move(definition))),
      m_mailer(std::move(mailer))
{
    // The program sets log-ons and values on these copies, while the definition stays as it was
    // read.
    for (const QString& t : m_def->tables)
        m_tables.append(t);
    for (const ParameterDefinition& p : m_def->parameters)
        m_parameters.append(p);
    // Only the starting formula: SetRecordSelectionFormula replaces it, and runs use this member
    // instead of the definition's.
    m_formula = m_def->selectionFormula;
}

Report::~Report() = default;

QString Report::filePath() const
{
    return m_def ? m_def->filePath : QString();
}

// Positions count from 1. Default values stay, so a later run falls back to them where a
// definition has any.
void Report::ClearParameters()
{
    for (int i = 1; i <= m_parameters.Count(); ++i)
        m_parameters.Item(i).ClearCurrentValueAndRange();
}

// Uses the formula currently set, not the definition's. Without a definition both name lists are
// empty, so the formula is checked against no tables and no parameters.
void Report::checkSelectionFormula() const
{
    SelectionFormula formula(m_formula);
    QStringList parameters;
    for (int i = 1; i <= m_parameters.Count(); ++i)
        parameters << m_parameters.Item(i).Name();
    formula.checkNames(m_def ? m_def->tables : QStringList(), parameters);
}

QString Report::ReportTitle() const
{
    return m_def ? m_def->title : QString();
}

QString Report::ReportComments() const
{
    return m_def ? m_def->description : QString();
}

void Report::setMailer(std::shared_ptr<ExportMailer> mailer)
{
    m_mailer = std::move(mailer);
}

void Report::run(LayoutSink& sink)
{
    // Must come before the request, which dereferences the definition.
    if (!m_def)
        noReport();
    // The print time is settled once here, so a run has a single moment even if it takes long. An
    // unset time is not stored, so the next run takes a new one.
    ReportRunner::Request request{*m_def, m_parameters, m_tables.effectiveLogOn(), m_formula,
                                  m_printTime.isValid() ? m_printTime
                                                        : QDateTime::currentDateTime()};
    ReportRunner(request).run(sink);
}

// All option checks come before a sink is created, so a bad format, file name, folder or recipient
// fails before the report runs.
void Report::Export(bool promptUser)
{
    Q_UNUSED(promptUser); // nothing is ever asked
    // Tested ahead of the options, so an empty report gives NoReportOpen even when the options are
    // wrong too.
    if (!m_def)
        noReport();
    const qb::report::ExportOptions& o = m_exportOptions;
    // An empty extension is the sign of an unsupported format, and it is refused for either
    // destination.
    const QString extension = exportFileExtension(o.FormatType);
    if (extension.isEmpty())
        throw ReportError(
            ReportError::ExportNotSupported,
            QStringLiteral("%1 is not an export format (use 31 PDF, 35 rich text, 27 or 29 "
                           "Excel, 32 HTML, 14 Word).")
                .arg(o.FormatType));

    if (o.DestinationType == ExportDestinationTypes::DiskFile) {
        // Each format prefers its own name field and falls back to the other: an HTML export with
        // only DiskFileName set goes to that path.
        QString path = o.FormatType == ExportFormatTypes::HTML ? o.HTMLFileName : o.DiskFileName;
        if (path.isEmpty())
            path = o.FormatType == ExportFormatTypes::HTML ? o.DiskFileName : o.HTMLFileName;
        if (path.isEmpty())
            throw ReportError(ReportError::ExportFailed,
                              QStringLiteral("The export has no file name (set %1).")
                                  .arg(o.FormatType == ExportFormatTypes::HTML
                                           ? QStringLiteral("HTMLFileName")
                                           : QStringLiteral("DiskFileName")));
        const QFileInfo target(path);
        // A missing folder is reported, not created.
        if (!target.absoluteDir().exists())
            throw ReportError(ReportError::ExportFailed,
                              QStringLiteral("The folder \"%1\" of the export file does not exist.")
                                  .arg(QDir::toNativeSeparators(target.absolutePath())));
        // The sink gets the absolute path, so a relative name is resolved against the working
        // directory at this moment.
        auto sink = createExportSink(o, target.absoluteFilePath());
        run(*sink);
        return;
    }
    if (o.DestinationType == ExportDestinationTypes::Mail) {
        // The report's own mail service, or else the one the program installed.
        ExportMailer* mailer = m_mailer ? m_mailer.get() : installedExportMailer();
        if (!mailer)
            throw ReportError(
                ReportError::ExportFailed,
                QStringLiteral("The export cannot be mailed: no mail service is installed."));
        // A list of nothing but blanks counts as empty.
        if (o.MailToList.trimmed().isEmpty())
            throw ReportError(
                ReportError::ExportFailed,
                QStringLiteral("The export cannot be mailed: MailToList holds no recipient."));
        // Written to a temporary file named after the title and handed to the mailer; nothing
        // is left behind, mailed or not.
        auto sink = createMailExportSink(o.FormatType, {o.MailToList, o.MailSubject, o.MailMessage},
                                         mailer);
        run(*sink);
        return;
    }
    throw ReportError(ReportError::ExportFailed,
                      QStringLiteral("%1 is not an export destination (1 a disk file, 2 mail).")
                          .arg(o.DestinationType));
}

} // namespace qb::report
