#pragma once

#include <QString>

#include <memory>

namespace qb::report {

class ExportMailer;
class Report;

// The report engine's application object: opens report files. Several reports may be open at
// once; each is independent of the others.
class Application
{
public:
    // Reads the definition and returns a new report. baseFolder, when given, is where relative
    // data paths are looked for first (see the file's base attribute). Throws ReportError
    // FileNotFound or InvalidDefinition.
    std::shared_ptr<Report> OpenReport(const QString& path, const QString& baseFolder = {}) const;

    // The mail service handed to each report opened afterwards.
    void setMailer(std::shared_ptr<ExportMailer> mailer) { m_mailer = std::move(mailer); }
    const std::shared_ptr<ExportMailer>& mailer() const { return m_mailer; }

private:
    std::shared_ptr<ExportMailer> m_mailer;
};

} // namespace qb::report
