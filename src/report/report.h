#pragma once

#include "report/databasetable.h"
#include "report/exportoptions.h"
#include "report/parameterfielddefinition.h"
#include "report/reportdefinition.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace qb::report {

class ExportMailer;
class LayoutSink;

// One opened report: its definition, the log-on, parameter values, selection formula and export
// settings the program gives it. A default-constructed Report is the empty report object: no
// tables, no parameters, an empty title; running or exporting it fails with NoReportOpen.
class Report
{
public:
    Report();
    explicit Report(ReportDefinition definition, std::shared_ptr<ExportMailer> mailer = {});
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    bool isOpen() const { return m_def != nullptr; }
    QString filePath() const;

    DatabaseTables& Tables() { return m_tables; }
    ParameterFieldDefinitions& ParameterFields() { return m_parameters; }
    const ParameterFieldDefinitions& ParameterFields() const { return m_parameters; }
    // Removes the current values of every parameter field.
    void ClearParameters();

    QString RecordSelectionFormula() const { return m_formula; }
    // Stored as given; a faulty formula fails the next run (or checkSelectionFormula) with its
    // position.
    void SetRecordSelectionFormula(const QString& formula) { m_formula = formula; }
    // Parses the formula and checks its tables and parameters without reading data.
    void checkSelectionFormula() const;

    QString ReportTitle() const;
    QString ReportComments() const; // the descriptive text

    // The two switches the program sets false before each export. This engine never prompts
    // (a parameter without a value falls back to its default, or the run fails), so they are
    // kept for the program's sake only.
    bool EnableParameterPrompting() const { return m_parameterPrompting; }
    void SetEnableParameterPrompting(bool on) { m_parameterPrompting = on; }
    bool DisplayProgressDialog() const { return m_progressDialog; }
    void SetDisplayProgressDialog(bool on) { m_progressDialog = on; }

    qb::report::ExportOptions& ExportOptions() { return m_exportOptions; }
    // Exports by ExportOptions without prompting: to DiskFileName (HTMLFileName for HTML), or
    // mailed through the ExportMailer for DestinationType 2. Throws ReportError on failure.
    void Export(bool promptUser = false);

    // Runs the report into a sink: begin, the pages in order, end. Throws ReportError.
    void run(LayoutSink& sink);

    // The moment the report is printed (page headers, CurrentDate); the current time when unset.
    void setPrintTime(const QDateTime& when) { m_printTime = when; }
    void setMailer(std::shared_ptr<ExportMailer> mailer);

    const ReportDefinition* definition() const { return m_def.get(); }

private:
    std::shared_ptr<const ReportDefinition> m_def;
    std::shared_ptr<ExportMailer> m_mailer;
    DatabaseTables m_tables;
    ParameterFieldDefinitions m_parameters;
    QString m_formula;
    bool m_parameterPrompting = true;
    bool m_progressDialog = true;
    qb::report::ExportOptions m_exportOptions;
    QDateTime m_printTime;
};

} // namespace qb::report
