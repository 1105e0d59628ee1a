/*
 * Adds the real main window and a database connection of the test's own to the temporary program
 * folder. The order matters: the live database is created first, then the window factory is
 * installed, and only then is mainWindow() called to load the window. exec() and rows() look the
 * connection up by its name.
 */
#include "windowtestfolder.h"

#include "desktop/frmmain.h"
#include "engine/enginecontext.h"
#include "testwaits.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace qb::test {

WindowTestFolder::WindowTestFolder(EditorsFactory editors)
    : m_connection(QStringLiteral("windowtest-%1").arg(quintptr(this)))
{
    createLiveDatabase();
    context().createMainWindow = [this, editors] {
        auto main = std::make_unique<FrmMain>();
        main->setProcessEnd([this] { ++m_ends; });
        main->setPasses(SchedulerPasses{[] {}, [] {}, [] {}});
        if (editors)
            main->setEditorWindows(editors(*main));
        // Ownership goes to the caller with the return, so m_main is only borrowed and must not be
        // used after the context is reset.
        m_main = main.get();
        return main;
    };
    context().mainWindow();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file(QStringLiteral("PagewickLive.dat")));
    db.open();
}

WindowTestFolder::~WindowTestFolder()
{
    // The windows go before the folder they read from.
    resetContext();
    {
        // The block drops this handle before removeDatabase(), which warns if a connection is
        // still in use; false avoids reopening it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlDatabase WindowTestFolder::database() const { return QSqlDatabase::database(m_connection); }

bool WindowTestFolder::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(database());
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    m_lastId = q.lastInsertId().toLongLong();
    return true;
}

QStringList WindowTestFolder::rows(const QString &sql, const QVariantList &values) const
{
    return queryRows(database(), sql, values);
}

} // namespace qb::test
