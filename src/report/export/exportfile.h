#pragma once

#include <QSaveFile>
#include <QString>

namespace qb::report {

// The file an export writes. Everything goes to a temporary file beside the final one, which
// takes the final name only at commit(); an export that fails or is abandoned leaves nothing
// under that name (and an older file of that name stays as it was).
class ExportFile
{
public:
    // Throws ExportError when the folder does not exist or the file cannot be created.
    explicit ExportFile(const QString& path);

    QIODevice& device() { return m_file; }
    const QString& path() const { return m_path; }
    // The folder the file goes to, for temporary files that should sit on the same disk.
    QString folder() const;

    // Writes out what is buffered and puts the file under its final name. Throws on failure.
    void commit();

    // Throws ExportError when a write to the file has failed (a full disk, for instance).
    void checkWritten();

private:
    QString m_path;
    QSaveFile m_file;
};

// Fails with an error that names the folder when the folder of path does not exist.
void requireFolderOf(const QString& path);

} // namespace qb::report
