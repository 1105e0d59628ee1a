#pragma once

#include <QtGlobal>

namespace qb {

struct PackageDraft;

// Stores a finished package in one transaction: its ReportBatch row, one ReportBatchDtls row per
// report in the draft's order, and each report's values as ReportBatchPar rows in parameter
// order. The ids come from the inserts themselves, never from the largest id in the table, so a
// package another process stores at the same moment cannot take this one's reports. Returns the
// new package's ReportID. A failure leaves the database as it was and reaches the caller.
qint64 StorePackage(const PackageDraft &package);

} // namespace qb
