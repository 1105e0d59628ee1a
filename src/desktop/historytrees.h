#pragma once

#include "desktop/historyaccess.h"

#include <QString>

namespace qb {

class KeyedTree;

// Fills the two trees of the Schedule History window from the database, each anew. Every node
// carries its role as node data (a HistorySelection without key and text), which the commands
// read instead of the texts. Database errors reach the caller; what was added stays.
class HistoryTrees
{
public:
    // The runs shown under each schedule and each package, newest first.
    static constexpr int RunsShown = 10;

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
