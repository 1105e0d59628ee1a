#pragma once

#include <QString>

namespace qb::report {

// Sends a finished export as a mail attachment. The program installs the mail component's
// implementation; the report engine itself knows no mail system.
class ExportMailer
{
public:
    virtual ~ExportMailer() = default;

    // filePath: the export, which is deleted after send() returns, so the mailer must have read
    // or copied it by then. attachmentName: the file name the recipient sees. mailToList: the
    // recipients as the schedule stores them, each followed by ";". Throws on failure: a
    // ReportError with the mail's own number and description reaches the exporter as it is.
    virtual void send(const QString& filePath, const QString& attachmentName, const QString& mailToList,
                      const QString& subject, const QString& message) = 0;
};

// The mailer that mailed exports use when none is given; the program owns it and installs it
// once at start (nullptr removes it).
void installExportMailer(ExportMailer* mailer);
ExportMailer* installedExportMailer();

// The attachment name of a mailed export: the title with characters that file names cannot
// hold replaced, then the extension; "Report" stands for an empty title.
QString attachmentFileName(const QString& title, const QString& extension);

} // namespace qb::report
