/*
 * Writes an export to a temporary file that takes the target's place only on commit. The
 * constructor checks the path and opens the file, the caller writes, and commit looks for earlier
 * write errors before it finishes. Until commit succeeds, a file already at the path stays as it
 * was.
 */
#include "exportfile.h"

#include "exporterror.h"

#include <QDir>
#include <QFileInfo>

namespace qb::report {

void requireFolderOf(const QString& path)
{
    if (path.isEmpty())
        throw ExportError(ExportError::CannotWrite, QStringLiteral("No export file name was given."));
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!QFileInfo(info.absolutePath()).isDir())
        throw ExportError(ExportError::FolderMissing,
                          QStringLiteral("The export folder %1 does not exist.").arg(folder));
    if (info.isDir())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot export to %1: it is a folder.")
                              .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
}

ExportFile::ExportFile(const QString& path)
    : m_path(QFileInfo(path).absoluteFilePath())
    , m_file(m_path)
{
    // Runs before the open, so that a missing folder is reported as FolderMissing and not as a
    // general failure to create the file.
    requireFolderOf(path);
    // Writing straight into the final file would defeat the point of the temporary one.
    m_file.setDirectWriteFallback(false);
    if (!m_file.open(QIODevice::WriteOnly))
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot create the export file %1: %2")
                              .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
}

QString ExportFile::folder() const
{
    // The path was made absolute on construction, so a bare file name gives the folder that was
    // current then.
    return QFileInfo(m_path).absolutePath();
}

void ExportFile::checkWritten()
{
    // The device remembers a failed write, so one whose result was ignored still surfaces here.
    if (m_file.error() != QFileDevice::NoError)
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot write the export file %1: %2")
                              .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
}

void ExportFile::commit()
{
    checkWritten();
    if (!m_file.commit())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot write the export file %1: %2")
                              .arg(QDir::toNativeSeparators(m_path), m_file.errorString()));
}

} // namespace qb::report
