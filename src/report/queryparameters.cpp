/*
 * Scans a query once from left to right, copying it while each {?Name} outside quotes and comments
 * becomes a "?" and its name joins a list. Each branch consumes one whole piece of text and moves
 * the position past it, so a reference inside a quoted piece or comment is never examined. For "a
 * = {?From} AND b = '{?x}'" the result is "a = ? AND b = '{?x}'" with the single name From.
 */
#include "report/queryparameters.h"

#include "report/reporterror.h"

namespace qb::report {

PreparedQueryText prepareQueryText(const QString& sql, const QString& where)
{
    PreparedQueryText out;
    // A reference takes at least four characters and leaves one, so the output never outgrows the
    // input.
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // a quoted literal or identifier; a doubled quote stays inside it
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        // In 'it''s' the doubled quote is stepped over as a pair, so the literal
                        // ends at the last quote.
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n; the limit then copies the rest of the query instead
            // of running past its end.
            const qsizetype end = std::min(j + 1, n);
            out.sql += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The line break is left for the next pass, which copies it as an ordinary character.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.sql += QStringView(sql).mid(i, j - i);
            i = j;
        } else if (c == u'{' && i + 1 < n && sql.at(i + 1) == u'?') {
            const qsizetype close = sql.indexOf(u'}', i + 2);
            if (close < 0)
                throw ReportError(
                    ReportError::InvalidDefinition,
                    QStringLiteral(
                        "%1: the parameter reference \"%2\" in the query has no closing \"}\".")
                        .arg(where, sql.mid(i, 20)));
            // For "{?From}" at 0 the brace is at 6, giving four characters from position 2.
            const QString name = sql.mid(i + 2, close - i - 2).trimmed();
            if (name.isEmpty())
                throw ReportError(
                    ReportError::InvalidDefinition,
                    QStringLiteral(
                        "%1: the query holds a parameter reference without a name \"{?}\".")
                        .arg(where));
            // A repeated name is added again, keeping one list entry for each placeholder written
            // here.
            out.parameters << name;
            out.sql += u'?';
            i = close + 1;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace qb::report
