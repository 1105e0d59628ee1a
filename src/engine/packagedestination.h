#pragma once

#include <QString>

namespace qb {

// The destination folder of a package, checked before its run exports anything: a run that
// cannot leave its files there fails with the reason, instead of writing them somewhere else or
// only some of them.
class PackageDestination
{
public:
    // Raises EngineError "Path/File access error" [75] when the text is empty, names nothing,
    // names something that is no folder, or a folder in which no file can be made (tried with a
    // real file, which is removed again).
    static void require(const QString &destination);
};

} // namespace qb
