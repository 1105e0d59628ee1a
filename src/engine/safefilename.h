#pragma once

#include <QString>

namespace qb {

// A text that the user or a report's author typed, made fit to be one file name inside a folder:
// path separators, the characters no file name may hold on the platforms the files travel to
// (: * ? " < > |) and control characters become "_". So a file named from it always lands
// directly in its folder, never beside it or above it ("../../x" gives ".._.._x"). Everything
// else, blanks included, stays as it is.
class SafeFileName
{
public:
    static QString from(const QString &text);
};

} // namespace qb
