#pragma once

#include "report/layout.h"

#include <QList>
#include <QString>
#include <QVariant>

// What a report file (.rpt) says, as read by DefinitionReader. Plain values: a Report copies
// what it changes (parameter values, the formula, log-on) into its own state.
namespace qb::report {

struct DataSourceDefinition
{
    QString driver;   // "QSQLITE" or "QPSQL"
    QString file;     // QSQLITE: the database file as written (relative or absolute)
    QString host;     // QPSQL
    int port = 0;     // QPSQL; 0 leaves the driver's default
    QString database; // QPSQL
    QString user;     // QPSQL: a default user name (never a password)
    QString options;  // extra driver connect options, as QSqlDatabase::setConnectOptions takes them
};

struct ParameterDefinition
{
    QString name;
    int valueType = 12;
    QString prompt;
    QList<QVariant> defaults; // already converted to the value type
    int line = 0;
};

enum class ColumnType
{
    Automatic,
    Number,
    Text,
    Date,
    DateTime,
    Boolean
};

struct ColumnDefinition
{
    QString field; // "Table.Field" or "Field", as written
    QString heading;
    double widthPt = 72;
    Align align = Align::Left;
    QString numberFormat;
    QString dateFormat;
    ColumnType type = ColumnType::Automatic;
    int line = 0;
};

struct SortDefinition
{
    QString field;
    bool descending = false;
    int line = 0;
};

enum class TotalFunction
{
    Sum,
    Count,
    Average,
    Minimum,
    Maximum
};

struct TotalDefinition
{
    QString field; // one of the columns' fields
    TotalFunction function = TotalFunction::Sum;
    bool perGroup = true;
    bool perReport = true;
    int line = 0;
};

struct GroupDefinition
{
    QString field; // empty: the report has no grouping
    bool descending = false;
    QString headerText; // "{value}" stands for the group's value
    QString footerText;
    int line = 0;
};

struct ReportDefinition
{
    QString filePath;   // the file it was read from
    QString baseFolder; // where relative data paths are resolved first (the original folder)
    QString title;
    QString description;
    DataSourceDefinition dataSource;
    QStringList tables;
    QList<ParameterDefinition> parameters;
    QString query;
    int queryLine = 0;
    QString selectionFormula;
    QList<ColumnDefinition> columns;
    QList<SortDefinition> sort;
    GroupDefinition group;
    QList<TotalDefinition> totals;
    QString pageHeaderText;
    QString pageFooterText;
    QString reportFooterText;
    PageMetrics metrics;
};

} // namespace qb::report
