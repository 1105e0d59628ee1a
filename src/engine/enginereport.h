#pragma once

#include "engine/reportsession.h"

#include <memory>

namespace qb::report {
class Application;
class ExportMailer;
class Report;
} // namespace qb::report

namespace qb {

// A report opened in the program's report engine, as the runs drive it.
class EngineReportSession final : public ReportSession
{
public:
    explicit EngineReportSession(std::shared_ptr<report::Report> report);

    int tableCount() const override;
    void setLogOnInfo(int table, const QString &server, const QString &database, const QString &user,
                      const QString &password) override;
    int parameterCount() const override;
    int parameterValueType(int k) const override;
    QString parameterName(int k) const override;
    void addCurrentValue(int k, const QVariant &value) override;
    void clearCurrentValueAndRange(int k) override;
    QVariantList parameterDefaultValues(int k) const override;
    std::optional<QVariant> firstCurrentValue(int k) const override;
    void suppressPrompts() override;
    void setRecordSelectionFormula(const QString &formula) override;
    QString recordSelectionFormula() const override;
    void checkSelectionFormula(const QString &formula) const override;
    QString title() const override;
    QString description() const override;
    void exportToMail(int formatType, const QString &mailTo, const QString &subject,
                      const QString &message) override;
    void exportToFile(int formatType, const QString &fileName) override;

    report::Report &report() { return *m_report; }
    const std::shared_ptr<report::Report> &reportPointer() const { return m_report; }

private:
    std::shared_ptr<report::Report> m_report;
};

// The report engine's application object of the process, with the engine's mail destination
// wired to the program's mail profile.
class EngineReportOpener final : public ReportOpener
{
public:
    EngineReportOpener();
    ~EngineReportOpener() override;
    std::shared_ptr<ReportSession> openReport(const QString &path) override;
    report::Application &application() { return *m_application; }

private:
    std::unique_ptr<report::Application> m_application;
    std::shared_ptr<report::ExportMailer> m_mailer;
};

// g_CrApp and g_CrReport: the process's report engine and its one current report.
EngineReportOpener &g_CrApp();
extern std::shared_ptr<ReportSession> g_CrReport;

} // namespace qb
