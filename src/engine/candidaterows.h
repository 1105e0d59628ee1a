#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace qb {

class Connection;

// The rows of a pass that may be due, chosen by the database so that a pass costs what is due,
// not what is stored. The database leaves out only rows it can prove are not due now: next run
// date and run time both in the stored form ("yyyy-mm-dd", "hh:mm") and either the date after
// today, the date after the end date, or the run time later than now. Every other eligible row
// (a date or time in any other form among them) is a candidate, and the pass's own due test
// decides for it as before.
//
// An index on the same key serves the choice; a database made from an older template gets it
// at its first pass.
class CandidateRows
{
public:
    struct Table
    {
        const char *name;       // ReportScheduler, ReportBatch
        const char *dateColumn; // NextRun, NextRunDate
        const char *timeColumn; // RunAt, RunTime
        const char *indexName;
    };
    static const Table Schedules;
    static const Table Packages;

    // The ReportIDs of the eligible candidates at a moment, ascending.
    static QList<qint64> select(Connection &connection, const Table &table, const QDateTime &now);

    // The statement select() runs, with its eight values (today's date and now's "hh:mm").
    static QString statement(const Table &table);
    static QString indexStatement(const Table &table);

    // Whether select() reads through the table's index.
    static bool readsThroughIndex(Connection &connection, const Table &table);
    // Makes the table's index when select() would not read through it (a database made from an
    // older template, or an index of that name from another version); once per database file
    // and process, and never fails: a pass works without it, only slower.
    static void ensureIndex(Connection &connection, const Table &table);
};

} // namespace qb
