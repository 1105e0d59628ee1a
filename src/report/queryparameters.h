#pragma once

#include <QString>
#include <QStringList>

// The report author's SQL names parameters as {?Name}. They become positional placeholders
// bound with the parameters' values, so a value never becomes part of the statement's text.
namespace qb::report {

struct PreparedQueryText
{
    QString sql;            // the query with each {?Name} replaced by ?
    QStringList parameters; // the name behind each ?, in order (a name may repeat)
};

// References inside quoted SQL literals, quoted identifiers and comments are left as written.
// Throws ReportError InvalidDefinition for a reference without its closing brace or name;
// `where` starts the message (the file and line of the query).
PreparedQueryText prepareQueryText(const QString& sql, const QString& where);

} // namespace qb::report
