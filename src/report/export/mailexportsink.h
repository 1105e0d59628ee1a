#pragma once

#include "report/export/exporttempfolder.h"
#include "report/exportsinks.h"
#include "report/layout.h"

#include <memory>

namespace qb::report {

class ExportMailer;

// Exports into a temporary folder under the attachment's name, then mails the file. The file
// and its folder are removed afterwards, mailed or not.
class MailExportSink : public LayoutSink
{
public:
    MailExportSink(int formatType, MailExportOptions mail, ExportMailer& mailer);
    ~MailExportSink() override;

    void begin(const LayoutHeader& header) override;
    void page(const LayoutPage& page) override;
    void end() override;
    bool needsText(const QVariant& value) const override;

private:
    int m_formatType;
    MailExportOptions m_mail;
    ExportMailer& m_mailer;
    ExportTempFolder m_folder;
    QString m_attachmentName;
    QString m_path;
    std::unique_ptr<LayoutSink> m_export;
};

} // namespace qb::report
