#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qb {

// A folder of the desktop: its FolderID, its name (unique in the whole system, letter case
// ignored) and the FolderID of the folder it lies in (0 at the desktop root, which is no row).
struct Folder
{
    qint64 id = 0;
    QString name;
    qint64 parent = 0;
};

// Where the desktop's folders are kept: the only code that reads or writes the Folders table.
// Each call opens its own connection and closes it before it returns; what one call writes lands
// together or not at all. Failures raise the database's error.
class FolderStore
{
public:
    // The folders lying directly in parentId, in the order they were made.
    QList<Folder> children(qint64 parentId) const;
    // The names of every folder, in the order they were made.
    QStringList names() const;
    // The folder with that id; none when there is no such row.
    std::optional<Folder> find(qint64 id) const;
    // The id of the folder of that name (letter case ignored); 0 when none has it.
    qint64 idOf(const QString &name) const;
    // Whether a folder has that name (letter case ignored).
    bool nameTaken(const QString &name) const;

    // A new folder in parentId; its FolderID.
    qint64 insert(const QString &name, qint64 parentId) const;
    // The folder gets the new name, and the schedules filed under its old name follow it. A
    // folder that is gone changes nothing.
    void rename(qint64 id, const QString &newName) const;
    // The folder and everything in it, at every level: every folder below it, the schedules
    // filed in any of them and what a schedule's delete takes with it (its parameter values and
    // its history), in one transaction, so that no schedule of it is left to run.
    void removeWithContents(qint64 id) const;
};

} // namespace qb
