#pragma once

#include "desktop/editorwindows.h"
#include "testprogramfolder.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace qb {
class FrmMain;
}

namespace qb::test {

// What every window test starts from: a temporary program folder with a live database, and the
// real main window loaded as the engine's main window (its process end counted instead of ending
// the test, its passes doing nothing). Rows are arranged and checked through database().
class WindowTestFolder : public TestProgramFolder
{
public:
    using EditorsFactory = std::function<EditorWindows(FrmMain &)>;
    explicit WindowTestFolder(EditorsFactory editors = {});
    ~WindowTestFolder();

    FrmMain &main() const { return *m_main; }
    // How often the main window asked the process to end.
    int processEnds() const { return m_ends; }

    // A connection to the live database file for the test's own statements.
    QSqlDatabase database() const;
    // Runs one statement with bound values; fails the test (QFAIL-style warning and false) on error.
    bool exec(const QString &sql, const QVariantList &values = {}) const;
    // Every row of a query, cells joined by "|".
    QStringList rows(const QString &sql, const QVariantList &values = {}) const;
    // The id the last insert of exec() gave.
    qint64 lastInsertId() const { return m_lastId; }

private:
    FrmMain *m_main = nullptr;
    int m_ends = 0;
    QString m_connection;
    mutable qint64 m_lastId = 0;
};

} // namespace qb::test
