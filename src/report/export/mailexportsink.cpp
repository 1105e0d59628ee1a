/*
 * Wraps the export sink of the chosen format and passes the report through to it, then mails the
 * result. begin() creates the inner sink, so page() and end() throw before it; end() finishes the
 * file and hands it to the mailer.
 */
#include "mailexportsink.h"

#include "exporterror.h"
#include "exportmailer.h"

#include <QDir>

namespace qb::report {

MailExportSink::MailExportSink(int formatType, MailExportOptions mail, ExportMailer& mailer)
    : m_formatType(formatType)
    , m_mail(std::move(mail))
    , m_mailer(mailer)
{
    if (!m_folder.isValid())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot create a temporary folder for the export: %1").arg(m_folder.errorString()));
}

// m_export is declared after m_folder and so destroyed first: an abandoned export lets go of its
// file before the folder is removed.
MailExportSink::~MailExportSink() = default;

void MailExportSink::begin(const LayoutHeader& header)
{
    m_attachmentName = attachmentFileName(header.title, u'.' + exportFileExtension(m_formatType));
    m_path = QDir(m_folder.path()).filePath(m_attachmentName);
    m_export = createExportSink(m_formatType, m_path);
    m_export->begin(header);
}

void MailExportSink::page(const LayoutPage& page)
{
    if (!m_export)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("A page came before the report began."));
    m_export->page(page);
}

bool MailExportSink::needsText(const QVariant& value) const
{
    // Before begin() there is no inner sink to ask, so text is requested to be on the safe side.
    return !m_export || m_export->needsText(value);
}

void MailExportSink::end()
{
    if (!m_export)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("The report ended before it began."));
    // The file has to be complete and its sink gone before the mailer reads it.
    m_export->end();
    m_export.reset();
    try {
        m_mailer.send(m_path, m_attachmentName, m_mail.mailToList, m_mail.subject, m_mail.message);
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        // The mail service has errors of its own; whoever exported expects the engine's.
        throw ExportError(ExportError::MailFailed,
                          QStringLiteral("The export could not be mailed: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace qb::report
