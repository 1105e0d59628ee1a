#pragma once

#include <QtGlobal>

namespace qb {

struct PackageDraft;

// Stores a finished package through the package store, in one go: the package, its reports in the
// draft's order and each report's values in parameter order, its next run on its start date.
// Returns the new package's ReportID. A failure leaves the database as it was and reaches the
// caller.
qint64 StorePackage(const PackageDraft &package);

} // namespace qb
