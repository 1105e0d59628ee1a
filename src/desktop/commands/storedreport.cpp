#include "desktop/commands/storedreport.h"

#include "engine/engineerror.h"
#include "engine/recordset.h"
#include "engine/reportsession.h"
#include "engine/runreport.h"
#include "platform/dataprotection.h"
#include "report/parametervaluetypes.h"
#include "report/reporterror.h"

namespace qb {

namespace {
// A schedule without stored values still yields one row of the read, with no value in it. A
// parameter that takes a value cannot be shown without one.
void refuseMissingValue(const ReportSession &report, int k)
{
    using namespace report::ParameterValueTypes;
    const int code = report.parameterValueType(k);
    if (code == Number || code == Boolean || code == Text || code == DateTime || code == NoFixedType)
        throw EngineError(report::ReportError::InvalidUseOfNull,
                          QStringLiteral("Invalid use of Null: the schedule stores no value for the parameter %1.")
                              .arg(report.parameterName(k)));
}
} // namespace

void PrepareStoredReport(int ReportID, ReportOpener &engine, std::shared_ptr<ReportSession> &current)
{
    // One row per stored value, in the order they were stored, each with the schedule's columns.
    RecordSet rs(QStringLiteral("SELECT s.ReportPath, s.LoginReq, s.UserName, s.Password, s.SelectionForm, "
                                "p.ParSeq, p.ParValue FROM ReportScheduler s "
                                "LEFT JOIN ReportParameter p ON p.ReportID = s.ReportID "
                                "WHERE s.ReportID = ? ORDER BY p.ParSeq"),
                 {ReportID});
    std::shared_ptr<ReportSession> report = engine.openReport(rs.text(QStringLiteral("ReportPath")));
    current = report;

    if (rs.text(QStringLiteral("LoginReq")) == u"T") {
        const QString user = rs.text(QStringLiteral("UserName"));
        const QString password = DataProtection::unprotect(rs.text(QStringLiteral("Password")));
        const int tables = report->tableCount();
        for (int t = 1; t <= tables; ++t)
            report->setLogOnInfo(t, QString(), QString(), user, password);
    }
    report->setRecordSelectionFormula(rs.text(QStringLiteral("SelectionForm")));

    int k = 1;
    for (; !rs.eof(); rs.moveNext()) {
        if (report->parameterCount() == 0)
            break;
        if (rs.field(QStringLiteral("ParSeq")).isNull())
            refuseMissingValue(*report, k);
        else
            ApplyStoredParameter(*report, k, rs.field(QStringLiteral("ParValue")));
        ++k;
    }
}

} // namespace qb
