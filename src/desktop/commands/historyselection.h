#pragma once

#include <QMetaType>
#include <QString>

namespace qb {

// What the commands read of the Schedule History window's selected node.

// The role of a node of the history trees, kept with the node: the commands decide by it, never
// by the node's text.
enum class HistoryNodeKind
{
    None,
    Frequency,
    Schedule,
    Recurrence,
    Run,
    Package,
    PackageRecurrence,
    PackageReport,
    // One run of a package, under the package's recurrence node.
    PackageRun
};

struct HistorySelection
{
    HistoryNodeKind kind = HistoryNodeKind::None;
    // The schedule's or the package's ReportID (for a run, recurrence or member: its parent's).
    int reportId = 0;
    // For a package member: its DetailID.
    int detailId = 0;
    // For a package: the number of its member reports shown under it.
    int members = 0;
    QString key;
    QString text;
};

} // namespace qb

// Kept with each node of the history trees as its node data.
Q_DECLARE_METATYPE(qb::HistorySelection)
