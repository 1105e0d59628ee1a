#include "engine/packagedestination.h"

#include "engine/engineerror.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace qb {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw EngineError(EngineError::PathFileAccessNumber,
                      why + QStringLiteral("; nothing was exported and the package stays due."));
}

} // namespace

void PackageDestination::require(const QString &destination)
{
    if (destination.trimmed().isEmpty())
        refuse(QStringLiteral("The package has no destination folder"));
    const QFileInfo folder(destination);
    const QString shown = QDir::toNativeSeparators(destination);
    if (!folder.exists())
        refuse(QStringLiteral("The destination folder \"%1\" does not exist").arg(shown));
    if (!folder.isDir())
        refuse(QStringLiteral("The destination \"%1\" is not a folder").arg(shown));
    // Permissions alone do not tell (a read-only mount, an immutable folder, another user's
    // access rules): only a file made there does.
    QTemporaryFile probe(QDir(destination).filePath(QStringLiteral(".qbx-write-check-XXXXXX")));
    if (!probe.open())
        refuse(QStringLiteral("The destination folder \"%1\" cannot be written (%2)").arg(shown, probe.errorString()));
}

} // namespace qb
