/*
 * Finds and opens the help page, and supplies the support address, which falls back to a section
 * of that page.
 */
#include "desktop/helpfiles.h"

#include "engine/programfolder.h"
#include "engine/registry.h"
#include "engine/sharedprocedures.h"

#include <QUrl>

namespace qb {

QString ShippedHelpFile(const QString &path)
{
    if (!path.endsWith(HelpFileName, Qt::CaseInsensitive))
        return path;
    // Only the ending changes, whatever its case: "/opt/qb/quillbay.CHM" becomes
    // "/opt/qb/Quillbay.html".
    return path.left(path.size() - HelpFileName.size()) + ShippedHelpFileName;
}

QString DefaultSupportAddress()
{
    QUrl page = QUrl::fromLocalFile(ProgramFile(ShippedHelpFileName));
    page.setFragment(QStringLiteral("support"));
    return page.toString();
}

QString SupportAddress()
{
    return ReadRegString(HKEY_LOCAL_MACHINE, SettingsKey, SupportSettingName, DefaultSupportAddress());
}

void OpenHelpFile()
{
    ShellOpen(ShippedHelpFile(ProgramFolder() + QLatin1Char('/') + HelpFileName), 1, QString(), QString(),
              QStringLiteral("open"));
}

} // namespace qb
