#pragma once

#include <QString>

namespace qb {

// The help file as the program names it, and the name of the page shipped in its place: the
// build installs the help as HTML beside qbx, and every request for "Quillbay.chm" opens it.
inline const QString HelpFileName = QStringLiteral("Quillbay.chm");
inline const QString ShippedHelpFileName = QStringLiteral("Quillbay.html");

// A path in the program folder with the compiled-help name mapped to the shipped page; any other
// path is returned as it is.
QString ShippedHelpFile(const QString &path);

// The setting that holds the support web address, and its value when it is not set: the support
// section of the shipped help page.
inline const QString SupportSettingName = QStringLiteral("Support");
QString DefaultSupportAddress();
QString SupportAddress();

// Opens the help page with the desktop's program for it; a failure shows nothing.
void OpenHelpFile();

} // namespace qb
