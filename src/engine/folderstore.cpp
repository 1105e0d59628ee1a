/*
 * Reads and changes the desktop's folder tree in the database. Schedules are tied to a folder by
 * its name rather than its id, so renaming or removing a folder also passes names to the schedule
 * store, on the same connection and inside the same transaction.
 */
#include "engine/folderstore.h"

#include "engine/connection.h"
#include "engine/recordset.h"
#include "engine/schedulestore.h"
#include "engine/transaction.h"

#include <QSet>

namespace qb {

namespace {

Folder folderOf(const RecordSet &rs)
{
    return Folder{rs.field(QStringLiteral("FolderID")).toLongLong(), rs.text(QStringLiteral("FolderName")),
                  rs.field(QStringLiteral("Parent")).toLongLong()};
}

// Takes the caller's connection so that removeWithContents can read the tree inside its own
// transaction.
QList<Folder> childrenOn(Connection &db, qint64 parentId)
{
    QList<Folder> folders;
    for (RecordSet rs(db,
                      QStringLiteral("SELECT FolderID, FolderName, Parent FROM Folders WHERE Parent = ? "
                                     "ORDER BY FolderID"),
                      {parentId});
         !rs.eof(); rs.moveNext())
        folders << folderOf(rs);
    return folders;
}

} // namespace

QList<Folder> FolderStore::children(qint64 parentId) const
{
    Connection db;
    return childrenOn(db, parentId);
}

QStringList FolderStore::names() const
{
    QStringList names;
    for (RecordSet rs(QStringLiteral("SELECT FolderName FROM Folders ORDER BY FolderID")); !rs.eof(); rs.moveNext())
        names << rs.text(QStringLiteral("FolderName"));
    return names;
}

std::optional<Folder> FolderStore::find(qint64 id) const
{
    RecordSet rs(QStringLiteral("SELECT FolderID, FolderName, Parent FROM Folders WHERE FolderID = ?"), {id});
    if (rs.eof())
        return std::nullopt;
    return folderOf(rs);
}

qint64 FolderStore::idOf(const QString &name) const
{
    RecordSet rs(QStringLiteral("SELECT FolderID FROM Folders WHERE FolderName = ?"), {name});
    // 0 is also the desktop root's id, so a caller has to test the result before using it as a
    // parent.
    return rs.eof() ? 0 : rs.field(QStringLiteral("FolderID")).toLongLong();
}

bool FolderStore::nameTaken(const QString &name) const
{
    RecordSet rs(QStringLiteral("SELECT COUNT(*) FROM Folders WHERE FolderName = ?"), {name});
    // COUNT(*) yields a row even when nothing matches, so no eof test is needed.
    return rs.field(0).toInt() > 0;
}

qint64 FolderStore::insert(const QString &name, qint64 parentId) const
{
    Connection db;
    return db.insert(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES (?, ?)"), {name, parentId});
}

void FolderStore::rename(qint64 id, const QString &newName) const
{
    Connection db;
    Transaction transaction(db);
    // Read before the update overwrites it: the schedules can only be found under the old name.
    const QVariant oldName = db.scalar(QStringLiteral("SELECT FolderName FROM Folders WHERE FolderID = ?"), {id});
    if (oldName.isNull())
        return;
    db.execute(QStringLiteral("UPDATE Folders SET FolderName = ? WHERE FolderID = ?"), {newName, id});
    MoveFolderSchedules(db, oldName.toString(), newName);
    transaction.commit();
}

void FolderStore::removeWithContents(qint64 id) const
{
    Connection db;
    Transaction transaction(db);
    QList<qint64> subtree;
    QStringList names;
    // An id without a row leaves both lists empty, so the walk and the folder deletes below do
    // nothing.
    if (const QVariant name = db.scalar(QStringLiteral("SELECT FolderName FROM Folders WHERE FolderID = ?"), {id});
        !name.isNull()) {
        subtree << id;
        names << name.toString();
    }
    // Level by level; a folder met twice (a damaged Parent that points back up) is taken once.
    QSet<qint64> seen(subtree.cbegin(), subtree.cend());
    // The list doubles as the queue, its size read again on each pass. If folder 5 holds 7 and 8,
    // and 7 holds 9, it grows from 5 to 5, 7, 8 and then 5, 7, 8, 9.
    for (qsizetype next = 0; next < subtree.size(); ++next)
        for (const Folder &child : childrenOn(db, subtree[next]))
            if (!seen.contains(child.id)) {
                seen.insert(child.id);
                subtree << child.id;
                names << child.name;
            }
    // Needs the names gathered during the walk, since the ids alone do not lead to the schedules.
    DeleteFolderSchedules(db, names);
    for (const qint64 folder : std::as_const(subtree))
        db.execute(QStringLiteral("DELETE FROM Folders WHERE FolderID = ?"), {folder});
    transaction.commit();
}

} // namespace qb
