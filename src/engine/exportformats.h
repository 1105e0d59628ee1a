#pragma once

#include <QString>

namespace qb {

// The output format names stored with schedules and packages, and what each group exports as.
// Every comparison is with the whole name and respects letter case: "pdf" or "Adobe PDF" is no
// format, and a run in such a format exports nothing.
class ExportFormats
{
public:
    enum class Group { None, Pdf, RichText, Excel, Html, Word };

    static Group groupOf(const QString &formatName);
    // The report engine's export format code (31, 35, 27, 32, 14), 0 for Group::None.
    static int formatType(Group group);
    // The extension the package runs give their files, without the dot; empty for Group::None.
    static QString extension(Group group);
};

} // namespace qb
