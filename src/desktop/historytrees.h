#pragma once

#include "desktop/historyaccess.h"

#include <QMetaType>
#include <QString>

namespace qb {

class KeyedTree;

// What each node of the history trees keeps as its node data: small enough to be held inside
// the node's value, with no text of its own.
struct HistoryNodeRole
{
    HistoryNodeKind kind = HistoryNodeKind::None;
    int reportId = 0;
    int detailId = 0;
};

// Fills the two trees of the Schedule History window from the database (HistoryStore), each
// anew. Every node carries its role as node data (a HistoryNodeRole), which the commands read
// instead of the texts. Database errors reach the caller; what was added stays.
class HistoryTrees
{
public:
    // tvReports: single schedules by frequency; under each its recurrence and its newest runs.
    static void buildSchedules(KeyedTree &tree);
    // tvBatch: packages by frequency; under each its recurrence, holding its newest runs, and
    // its member reports.
    static void buildPackages(KeyedTree &tree);

    // The role kept with a node, with the node's key and text filled in; a package also counts
    // its member reports.
    static HistorySelection roleOf(const KeyedTree &tree, const QString &key);
};

} // namespace qb

Q_DECLARE_METATYPE(qb::HistoryNodeRole)
