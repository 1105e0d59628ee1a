#pragma once

#include <QByteArray>
#include <QString>

namespace qb::report {

// Copies a report file to another folder (the program's Cache folder) so that it still finds
// its data: the copy's <report> element gets base="<the source's folder>", a relative base of the
// source is resolved against the source's folder (from the Cache it would point elsewhere), and
// an absolute base is kept. Relative data paths are then looked for in that folder first, and
// beside the copy second. A file that is not a definition is copied unchanged. Replaces an
// existing target. Throws ReportError FileNotFound for a missing source, FileAccess when the
// copy cannot be written.
void writeCacheCopy(const QString& sourcePath, const QString& targetPath);

// The text of a definition with its base folder set as writeCacheCopy writes it, `folder` being
// the source's folder. A text that is not a definition comes back unchanged.
QByteArray withBaseFolder(const QByteArray& definition, const QString& folder);

} // namespace qb::report
