#pragma once

#include <QString>

namespace qb {

inline const QString AppTitle = QStringLiteral("Quillbay");

// The program folder, without a trailing separator: $QUILLBAY_HOME when set, else the folder of
// the executable. The database, the settings and the Cache and output folders lie in it.
QString ProgramFolder();
// A file or folder in the program folder.
QString ProgramFile(const QString &name);
// Makes the Cache, output and Output folders when they are missing; failures are left to the
// procedures that use them.
void EnsureProgramFolders();

} // namespace qb
