#pragma once

#include "report/databasetable.h"
#include "report/parameterfielddefinition.h"
#include "report/reportdefinition.h"

#include <QDateTime>
#include <QString>

namespace qb::report {

class LayoutSink;

// One run of a report: connects, binds the parameters into the query, asks the database for the
// rows in the order the layout needs, selects them with the formula, groups and totals them and
// streams the pages to a sink.
class ReportRunner
{
public:
    struct Request
    {
        const ReportDefinition& definition;
        const ParameterFieldDefinitions& parameters;
        LogOnInfo logOn;
        QString formula;
        QDateTime printTime;
    };

    explicit ReportRunner(Request request) : m_request(std::move(request)) {}

    // Throws ReportError: FormulaSyntax before connecting (and, for unknown fields, before any
    // row is read), ParameterMissing, LogOnRefused, FileNotFound, QueryFailed, FormulaEvaluation.
    void run(LayoutSink& sink);

private:
    Request m_request;
};

} // namespace qb::report
