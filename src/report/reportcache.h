#pragma once

#include <QString>

namespace qb::report {

// Copies a report file to another folder (the program's Cache folder) so that it still finds
// its data: the copy's <report> element gets base="<the source's folder>" unless the source
// already names a base. Relative data paths are then looked for in that folder first, and
// beside the copy second. A file that is not a definition is copied unchanged. Replaces an
// existing target. Throws ReportError FileNotFound for a missing source, FileAccess when the
// copy cannot be written.
void writeCacheCopy(const QString& sourcePath, const QString& targetPath);

} // namespace qb::report
