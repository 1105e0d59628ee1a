/*
 * Turns a report definition into a stream of laid-out rows. Names and parameter values are checked
 * first, then a connection is opened and a query without rows tells the column names, to which
 * columns, group, sort terms, totals and the formula are resolved as indexes. The real query then
 * delivers sorted rows one at a time; each is filtered, may close one group and open the next, is
 * added to the totals and goes to the paginator. Grouping relies on that sort order, since a new
 * group starts whenever the key changes.
 */
#include "report/reportrunner.h"

#include "report/cellformatter.h"
#include "report/layout.h"
#include "report/paginator.h"
#include "report/queryparameters.h"
#include "report/reportconnection.h"
#include "report/reporterror.h"
#include "report/selectionformula.h"
#include "report/totalaccumulator.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>

namespace qb::report {

namespace {

// One total being gathered. column is the place among the layout's columns, where values are taken
// from and the result is shown.
struct TotalSlot
{
    int column = -1;
    int valueIndex = -1;
    TotalFunction function = TotalFunction::Sum;
    TotalAccumulator accumulator;
};

QString driverText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// The author's query stands inside a sub-select, so a closing semicolon must go.
QString innerQuery(const QString& sql)
{
    QString s = sql.trimmed();
    // Trimming inside the loop also removes semicolons with blanks between them: "SELECT 1 ; ;"
    // becomes "SELECT 1".
    while (s.endsWith(u';'))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

QVariant bindValue(const QVariant& v, bool sqlite)
{
    if (!sqlite)
        return v;
    // SQLite keeps dates as text in ISO form and Booleans as 0/1, so values are bound that way.
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        // Midnight is bound as the date alone, so that it equals a date stored without a time.
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

// Decides whether two neighbouring rows belong to one group. Empty values form a group of their
// own, text is compared without letter case, and numbers are compared as doubles, so an integer 3
// and a 3.0 stay together.
bool sameGroup(const QVariant& a, const QVariant& b)
{
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) == 0;
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB && a.typeId() != QMetaType::QDate && a.typeId() != QMetaType::QDateTime)
        return x == y;
    return a == b;
}

QString fieldList(const QStringList& columns)
{
    return columns.join(QStringLiteral(", "));
}

// Splits at the first dot: "Orders.Id" is looked up as table Orders and field Id, a name without a
// dot with an empty table. The result is an index into columns, or -1 when nothing fits.
int resolveField(const QString& field, const QStringList& columns)
{
    const qsizetype dot = field.indexOf(u'.');
    if (dot < 0)
        return SelectionFormula::resolveColumn({}, field, columns);
    return SelectionFormula::resolveColumn(field.left(dot), field.mid(dot + 1), columns);
}

[[noreturn]] void unknownField(const QString& what, const QString& field, int line,
                               const ReportDefinition& def, const QStringList& columns)
{
    throw ReportError(
        ReportError::QueryFailed,
        QStringLiteral("The %1 \"%2\" (line %3 of \"%4\") is not among the query's columns (%5).")
            .arg(what, field)
            .arg(line)
            .arg(def.filePath, fieldList(columns)));
}

} // namespace

void ReportRunner::run(LayoutSink& sink)
{
    const ReportDefinition& def = m_request.definition;
    const ParameterFieldDefinitions& parameters = m_request.parameters;

    // Everything that can be checked without the database is checked first.
    SelectionFormula formula(m_request.formula);
    // The formula's current date is the print time shown in the header, so both agree even when
    // the run passes midnight.
    formula.setNow(m_request.printTime);
    QStringList parameterNames;
    for (int i = 1; i <= parameters.Count(); ++i)
        parameterNames << parameters.Item(i).Name();
    formula.checkNames(def.tables, parameterNames);

    const PreparedQueryText prepared = prepareQueryText(
        innerQuery(def.query), QStringLiteral("The query of \"%1\"").arg(def.filePath));
    // Collected in the order of prepared.parameters, because execute() binds by position. Asking
    // for the values here also makes a missing one fail before a connection is opened.
    QVariantList queryValues;
    for (const QString& name : prepared.parameters) {
        const ParameterFieldDefinition* p = parameters.find(name);
        if (!p)
            throw ReportError(ReportError::InvalidDefinition,
                              QStringLiteral("The query of \"%1\" names the parameter {?%2}, which "
                                             "the report does not declare.")
                                  .arg(def.filePath, name));
        queryValues << p->valueForRun();
    }

    // Declared before the queries, so it is destroyed after them; a query must not outlive its
    // connection.
    ReportConnection connection(def, m_request.logOn);
    QSqlDatabase& db = connection.database();
    const bool sqlite = connection.isSqlite();

    // Used for both the probe and the real query. They hold the same prepared text, so they need
    // the same values at the same positions.
    auto execute = [&](QSqlQuery& query, const QString& sql) {
        // Rows are read once from first to last, which lets the driver avoid caching the whole
        // result. It has to be set before the query is executed.
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw ReportError(ReportError::QueryFailed,
                              QStringLiteral("The query of \"%1\" was refused by the database: %2")
                                  .arg(def.filePath, driverText(query.lastError())));
        for (int i = 0; i < queryValues.size(); ++i)
            query.bindValue(i, bindValue(queryValues.at(i), sqlite));
        if (!query.exec())
            throw ReportError(ReportError::QueryFailed,
                              QStringLiteral("The query of \"%1\" failed: %2")
                                  .arg(def.filePath, driverText(query.lastError())));
    };

    // The columns are learnt from a query that returns no row, so that every name the layout
    // and the formula use is checked before any data is read.
    QStringList columnNames;
    {
        QSqlQuery probe(db);
        // The line breaks around the author's text keep a "--" comment on its last line from
        // swallowing the closing bracket.
        execute(probe,
                QStringLiteral("SELECT * FROM (\n%1\n) qb_probe WHERE 1 = 0").arg(prepared.sql));
        const QSqlRecord record = probe.record();
        for (int i = 0; i < record.count(); ++i)
            columnNames << record.fieldName(i);
    }

    QList<ColumnDefinition> columns = def.columns;
    // Without declared columns the report shows each column of the query, with its name as heading
    // and the default width and formats.
    if (columns.isEmpty()) {
        for (const QString& name : std::as_const(columnNames)) {
            ColumnDefinition c;
            c.field = name;
            c.heading = name;
            columns << c;
        }
    }
    // columnIndex runs parallel to columns: entry i is the place in the query's row that feeds
    // layout column i.
    QList<int> columnIndex;
    for (const ColumnDefinition& c : std::as_const(columns)) {
        const int index = resolveField(c.field, columnNames);
        if (index < 0)
            unknownField(QStringLiteral("column field"), c.field, c.line, def, columnNames);
        columnIndex << index;
    }
    int groupIndex = -1;
    int groupColumn = -1;
    if (!def.group.field.isEmpty()) {
        groupIndex = resolveField(def.group.field, columnNames);
        if (groupIndex < 0)
            unknownField(QStringLiteral("group field"), def.group.field, def.group.line, def,
                         columnNames);
        // The first layout column that shows the group field, or -1 when it is not shown;
        // groupLabel() borrows that column's format.
        groupColumn = int(columnIndex.indexOf(groupIndex));
    }
    QStringList orderTerms;
    // Builds one ORDER BY term, such as "Name" COLLATE NOCASE DESC. NOCASE matches sameGroup(),
    // which ignores letter case: in plain byte order ABC, XYZ, abc would arrive in that sequence
    // and open the ABC group twice.
    auto orderTerm = [&](int index, bool descending) {
        QString term = db.driver()->escapeIdentifier(columnNames.at(index), QSqlDriver::FieldName);
        if (sqlite)
            term += QStringLiteral(" COLLATE NOCASE");
        if (descending)
            term += QStringLiteral(" DESC");
        return term;
    };
    // The group term comes first so that the rows of a group arrive next to each other; the
    // report's own sort fields only order rows inside a group.
    if (groupIndex >= 0)
        orderTerms << orderTerm(groupIndex, def.group.descending);
    for (const SortDefinition& s : def.sort) {
        const int index = resolveField(s.field, columnNames);
        if (index < 0)
            unknownField(QStringLiteral("sort field"), s.field, s.line, def, columnNames);
        orderTerms << orderTerm(index, s.descending);
    }
    std::vector<TotalSlot> groupTotals, reportTotals;
    for (const TotalDefinition& t : def.totals) {
        int column = -1;
        // Compares the names as written, not the resolved indexes, so a total on "Amount" does not
        // find a column declared as "Orders.Amount". If several columns carry the same name, the
        // last one gets the total.
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).field.compare(t.field, Qt::CaseInsensitive) == 0)
                column = i;
        if (column < 0)
            unknownField(QStringLiteral("total field"), t.field, t.line, def, columnNames);
        // A total per group is dropped when the report has no grouping, as there would be no
        // footer to show it.
        if (t.perGroup && groupIndex >= 0)
            groupTotals.push_back({column, columnIndex.at(column), t.function,
                                   TotalAccumulator(t.function, t.field)});
        if (t.perReport)
            reportTotals.push_back({column, columnIndex.at(column), t.function,
                                    TotalAccumulator(t.function, t.field)});
    }

    // Fields become indexes into the row list filled in the reading loop, so that list has to keep
    // the column order the probe reported.
    formula.bind(def.tables, columnNames, [&](const QString& name, int position) -> QVariant {
        const ParameterFieldDefinition* p = parameters.find(name);
        if (!p)
            throw ReportError(
                ReportError::FormulaSyntax,
                QStringLiteral(
                    "Error in the record selection formula at position %1: the report has "
                    "no parameter \"%2\".")
                    .arg(position)
                    .arg(name));
        return p->valueForRun();
    });

    // Both texts are passed to one arg() call, which replaces in a single pass; a "%2" inside the
    // author's query, as in LIKE '%2', is left as it is.
    const QString sql = orderTerms.isEmpty()
                            ? prepared.sql
                            : QStringLiteral("SELECT * FROM (\n%1\n) qb_sorted ORDER BY %2")
                                  .arg(prepared.sql, orderTerms.join(QStringLiteral(", ")));
    QSqlQuery query(db);
    execute(query, sql);

    LayoutHeader header;
    header.title = def.title;
    header.description = def.description;
    header.metrics = def.metrics;
    header.printed = m_request.printTime;
    for (const ColumnDefinition& c : std::as_const(columns)) {
        LayoutColumn lc;
        lc.heading = c.heading;
        lc.widthPt = c.widthPt;
        lc.align = c.align;
        lc.numberFormat = c.numberFormat;
        lc.dateFormat = c.dateFormat;
        header.columns << lc;
    }

    const CellFormatter formatter;
    const ColumnDefinition plainColumn;
    // Builds a footer row with a cell for each layout column; those without a total stay empty.
    auto totalsRow = [&](RowKind kind, const QString& label, const std::vector<TotalSlot>& totals) {
        LayoutRow row;
        row.kind = kind;
        row.label = label;
        row.cells.resize(columns.size());
        for (const TotalSlot& slot : totals) {
            const QVariant value = slot.accumulator.result();
            ColumnDefinition format = columns.at(slot.column);
            // A count is a number of values, not an amount, so the column's number format is not
            // applied to it.
            if (slot.function == TotalFunction::Count)
                format.numberFormat.clear();
            LayoutCell& cell = row.cells[slot.column];
            // The lowest or highest value may be a date or a text, so it is typed by the column's
            // definition; the other results are taken as they come.
            cell.value =
                slot.function == TotalFunction::Minimum || slot.function == TotalFunction::Maximum
                    ? formatter.typed(value, format)
                    : value;
            cell.text = formatter.text(cell.value, format);
        }
        return row;
    };
    // For the pattern "Region {value}" and a group value shown as North, the label is "Region
    // North".
    auto groupLabel = [&](const QString& pattern, const QVariant& value) {
        const QString text = groupColumn >= 0 ? formatter.cell(value, columns.at(groupColumn)).text
                                              : formatter.cell(value, plainColumn).text;
        QString label = pattern;
        label.replace(QLatin1String("{value}"), text);
        return label;
    };
    // Totals without a footer text get a default label. With neither totals nor text the label
    // stays empty and closeGroup() adds no row.
    const QString groupFooterText =
        !def.group.footerText.isEmpty()
            ? def.group.footerText
            : (groupTotals.empty() ? QString() : QStringLiteral("Total {value}"));
    const QString reportFooterText =
        !def.reportFooterText.isEmpty()
            ? def.reportFooterText
            : (reportTotals.empty() ? QString() : QStringLiteral("Grand total"));

    Paginator paginator(sink, header, def.pageHeaderText, def.pageFooterText);
    bool anyRow = false;
    QVariant currentGroup;
    // Has to run before currentGroup takes the new key, because the footer's label shows the group
    // that ends. The reset lets the next group start its totals afresh.
    auto closeGroup = [&]() {
        if (!groupFooterText.isEmpty() || !groupTotals.empty())
            paginator.add(totalsRow(RowKind::GroupFooter, groupLabel(groupFooterText, currentGroup),
                                    groupTotals));
        for (TotalSlot& slot : groupTotals)
            slot.accumulator.reset();
    };

    const int fieldCount = int(columnNames.size());
    QVariantList values;
    values.reserve(fieldCount);
    while (query.next()) {
        values.clear();
        // An SQL null becomes an invalid QVariant, whatever typed null the driver would return.
        for (int i = 0; i < fieldCount; ++i)
            values << (query.isNull(i) ? QVariant() : query.value(i));
        // Filtering comes before grouping, so a group whose rows are all rejected gets neither
        // header nor footer, and rejected rows do not count in totals.
        if (!formula.matches(values))
            continue;
        if (groupIndex >= 0) {
            const QVariant key = values.at(groupIndex);
            // anyRow is needed besides the comparison: currentGroup starts empty, so a first row
            // with an empty key would otherwise seem to continue a group and get no header.
            if (!anyRow || !sameGroup(key, currentGroup)) {
                if (anyRow)
                    closeGroup();
                currentGroup = key;
                LayoutRow head;
                head.kind = RowKind::GroupHeader;
                head.label = groupLabel(def.group.headerText, key);
                head.cells.resize(columns.size());
                paginator.add(std::move(head), true);
            }
        }
        anyRow = true;
        LayoutRow row;
        row.kind = RowKind::Detail;
        row.cells.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row.cells << formatter.cell(values.at(columnIndex.at(c)), columns.at(c), sink);
        // Totals add the value of the formatted cell, not the raw database value, so they work on
        // what the column's type made of it.
        for (TotalSlot& slot : groupTotals)
            slot.accumulator.add(row.cells.at(slot.column).value);
        for (TotalSlot& slot : reportTotals)
            slot.accumulator.add(row.cells.at(slot.column).value);
        paginator.add(std::move(row));
    }
    // next() returns false at the end and on a failure alike. Without this check a broken read
    // would pass for a complete report with totals that are too small.
    if (query.lastError().isValid())
        throw ReportError(ReportError::QueryFailed,
                          QStringLiteral("Reading the rows of \"%1\" failed: %2")
                              .arg(def.filePath, driverText(query.lastError())));
    // The loop closes a group only when another begins, so the last one is closed here; without a
    // selected row there is none.
    if (groupIndex >= 0 && anyRow)
        closeGroup();
    // The footer also appears for a report without rows, as long as it has a text or a total.
    if (!reportFooterText.isEmpty())
        paginator.add(totalsRow(RowKind::ReportFooter, reportFooterText, reportTotals));
    paginator.finish();
}

} // namespace qb::report
