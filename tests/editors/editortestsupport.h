/*
 * Writes small report files for tests, opens them and reads back the parameter values the engine
 * holds. A path from writeParameterReport can go to openReport, and the session that returns goes
 * to currentValues, which reaches the engine's object through engineReport.
 */
#pragma once

#include "engine/enginereport.h"
#include "engine/reportsession.h"
#include "report/report.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace qb::test {

// A report file with only parameters: each entry "Name|type|default,default,...".
inline QString writeParameterReport(const QString &path, const QStringList &parameters)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<report version=\"1\"><title>Parameters</title>"
                                 "<data driver=\"QSQLITE\" file=\"none.db\"/><tables><table name=\"T\"/></tables>"
                                 "<query>SELECT 1 AS One</query><parameters>");
    for (const QString &p : parameters) {
        // "Region|string|All,North" gives two default elements, and "Region|string" gives none.
        // Name and type are both required, and the text goes in unescaped, so it must not hold
        // characters XML reserves.
        const QStringList parts = p.split(u'|');
        xml += QStringLiteral("<parameter name=\"%1\" type=\"%2\">").arg(parts[0], parts[1]);
        if (parts.size() > 2 && !parts[2].isEmpty())
            for (const QString &d : parts[2].split(u','))
                xml += QStringLiteral("<default>%1</default>").arg(d);
        xml += QStringLiteral("</parameter>");
    }
    xml += QStringLiteral("</parameters></report>\n");
    // QFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(xml.toUtf8());
    return path;
}

inline std::shared_ptr<ReportSession> openReport(const QString &path)
{
    return g_CrApp().openReport(path);
}

// The report engine's own object behind an opened report.
inline report::Report &engineReport(const std::shared_ptr<ReportSession> &session)
{
    // Casting to a reference throws std::bad_cast if the session is of another type.
    return dynamic_cast<EngineReportSession &>(*session).report();
}

// The current values of every parameter field, as text ("-" for none).
inline QStringList currentValues(const std::shared_ptr<ReportSession> &session)
{
    QStringList values;
    report::ParameterFieldDefinitions &fields = engineReport(session).ParameterFields();
    // Items count from 1, so field 1 becomes entry 0 of the list.
    for (int i = 1; i <= fields.Count(); ++i)
        values << (fields.Item(i).HasCurrentValue() ? fields.Item(i).CurrentValue().toString() : QStringLiteral("-"));
    return values;
}

} // namespace qb::test
