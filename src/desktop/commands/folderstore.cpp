/*
 * Writes folder and schedule changes to the database, with a connection opened for each call. The
 * folder functions run their statements through inTransaction, while RenameSchedule needs only one
 * statement and runs it directly. Folders names its parent by id but ReportScheduler by folder
 * name, which is why renaming and deleting must treat the two tables differently.
 */
#include "desktop/commands/folderstore.h"

#include "engine/connection.h"
#include "engine/engineerror.h"

#include <QSqlError>

#include <functional>

namespace qb {

namespace {
void inTransaction(const std::function<void(Connection &)> &statements)
{
    Connection db;
    if (!db.database().transaction())
        throw EngineError::fromSql(db.database().lastError());
    try {
        statements(db);
    } catch (...) {
        db.database().rollback();
        throw;
    }
    if (!db.database().commit()) {
        // The error is read before the rollback, which could replace it as the connection's last
        // error.
        const EngineError error = EngineError::fromSql(db.database().lastError());
        db.database().rollback();
        throw error;
    }
}
} // namespace

int InsertFolder(const QString &name, int parentId)
{
    int id = 0;
    inTransaction([&](Connection &db) {
        db.execute(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES (?, ?)"), {name, parentId});
        // The row id is kept per connection, so it must be asked on the one that did the insert.
        id = db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
    });
    return id;
}

void RenameFolder(int folderId, const QString &newName)
{
    inTransaction([&](Connection &db) {
        // Read before the update, because the schedules can only be found by the old name.
        const QVariant oldName =
            db.scalar(QStringLiteral("SELECT FolderName FROM Folders WHERE FolderID = ?"), {folderId});
        if (oldName.isNull())
            return;
        db.execute(QStringLiteral("UPDATE Folders SET FolderName = ? WHERE FolderID = ?"), {newName, folderId});
        db.execute(QStringLiteral("UPDATE ReportScheduler SET Parent = ? WHERE Parent = ?"), {newName, oldName});
    });
}

void DeleteFolder(int folderId)
{
    inTransaction([&](Connection &db) {
        // Must run before the folder's row goes, since the subquery takes the name from it.
        db.execute(QStringLiteral("DELETE FROM ReportScheduler WHERE Parent = "
                                  "(SELECT FolderName FROM Folders WHERE FolderID = ?)"),
                   {folderId});
        db.execute(QStringLiteral("DELETE FROM Folders WHERE FolderID = ?"), {folderId});
        db.execute(QStringLiteral("DELETE FROM Folders WHERE Parent = ?"), {folderId});
    });
}

void RenameSchedule(int reportId, const QString &newTitle)
{
    Connection db;
    db.execute(QStringLiteral("UPDATE ReportScheduler SET ReportTitle = ? WHERE ReportID = ?"), {newTitle, reportId});
}

} // namespace qb
