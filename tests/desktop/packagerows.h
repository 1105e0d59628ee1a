/*
 * Fills the live database of a program folder through an SQLite connection of its own, and reads
 * rows back for checks. The constructor prepares the folders, copies the examples and opens the
 * connection; it creates no tables, so the database must already have them. Ids link the rows:
 * addPackage gives the one addReport needs, and both ids go to addValues.
 */
#pragma once

#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Packages with their reports and stored values, and single schedules with their runs, written
// straight into a program folder's live database; the example reports and their sales database
// copied into its reports folder.
class PackageRows
{
public:
    // The defaults describe a complete weekly package, so a test sets only the fields it is about.
    // Dates and times are kept as the text that goes into the database.
    struct Package
    {
        QString name = QStringLiteral("Figures");
        QString frequency = QStringLiteral("Weekly");
        QString recipients = QStringLiteral("N/A");
        QString mailBatch = QStringLiteral("F");
        QString destination; // the program folder's Out/ when empty
        QString nextRunDate = QStringLiteral("2024-03-12");
        QString runTime = QStringLiteral("09:00");
        QString startDate = QStringLiteral("2024-01-01");
        QString endDate = QStringLiteral("3000-12-31");
        QString subject = QStringLiteral("Figures");
        QString message = QStringLiteral("This week's figures.");
    };

    // The connection name contains the object's address, so two objects alive at once do not share
    // or replace each other's connection.
    explicit PackageRows(const QString &programFolder)
        : m_folder(programFolder), m_name(QStringLiteral("packagerows-%1").arg(quintptr(this)))
    {
        QDir(m_folder).mkpath(QStringLiteral("reports"));
        QDir(m_folder).mkpath(QStringLiteral("Out"));
        // QFile::copy does not overwrite, so a file already in the reports folder stays as it is.
        for (const char *name : {"orders.rpt", "regions.rpt", "sales.db"})
            QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/") + QLatin1String(name), example(QLatin1String(name)));
        // This handle ends with the constructor. Later calls look the connection up by name, which
        // leaves no lasting handle in the way of its removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(m_folder + QStringLiteral("/PagewickLive.dat"));
        db.open();
    }
    ~PackageRows()
    {
        // The false keeps the lookup from opening the connection again. The temporary handle is
        // gone by the end of this line, as removeDatabase needs no handle to be in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    QString example(const QString &name) const { return m_folder + QStringLiteral("/reports/") + name; }
    // Without a name this gives the Out folder with its closing slash, the form addPackage stores
    // as the default destination.
    QString out(const QString &name = QString()) const { return m_folder + QStringLiteral("/Out/") + name; }

    // Binds the values to the question marks in order. A failed statement only logs a warning, and
    // the id is then invalid, which the add methods turn into 0.
    QVariant exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qWarning("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.lastInsertId();
    }
    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        return qb::test::queryRows(QSqlDatabase::database(m_name), sql, values);
    }

    // The client name is fixed in the statement, so the eleven bound values begin with the
    // recipients and must keep to the column order after it.
    int addPackage(const Package &p) const
    {
        return exec(QStringLiteral("INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, StartDate, "
                                   "EndDate, Subject, Message, Destination, NextRunDate, BatchName, MailBatch) VALUES "
                                   "('NONE', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {p.recipients, p.frequency, p.runTime, p.startDate, p.endDate, p.subject, p.message,
                     p.destination.isEmpty() ? out() : p.destination, p.nextRunDate, p.name, p.mailBatch})
            .toInt();
    }
    // Returns the id of the new detail row, which addValues and values() take as their detail.
    int addReport(int package, const QString &title, const QString &path, const QString &format) const
    {
        return exec(QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) "
                                   "VALUES (?, ?, ?, ?)"),
                    {QString::number(package), title, path, format})
            .toInt();
    }
    // Each value gets a row of its own, inserted in list order; values() sorts by ParID to read
    // them back in sequence.
    void addValues(int package, int detail, const QStringList &values) const
    {
        for (const QString &value : values)
            exec(QStringLiteral("INSERT INTO ReportBatchPar (ReportID, DetailID, ParValue) VALUES (?, ?, ?)"),
                 {package, detail, value});
    }
    QStringList values(int detail) const
    {
        return rows(QStringLiteral("SELECT ParValue FROM ReportBatchPar WHERE DetailID = ? ORDER BY ParID"), {detail});
    }
    // The error text is stored only for a failed run. A successful one gets NULL, even if a text
    // was passed.
    void addPackageRun(int package, const QString &lastRun, bool success, const QString &error = QString()) const
    {
        exec(QStringLiteral("INSERT INTO ReportBatchHstry (ReportID, LastRun, Success, ErrMsg) VALUES (?, ?, ?, ?)"),
             {QString::number(package), lastRun, success ? QStringLiteral("T") : QStringLiteral("F"),
              success ? QVariant() : QVariant(error)});
    }

    // The title is stored as the subject too. An empty path stands for the copied orders.rpt, and
    // the same choice is made for ReportPath and OriginalPath, so the two agree.
    int addSchedule(const QString &title, const QString &frequency,
                    const QString &nextRun = QStringLiteral("2024-03-06"),
                    const QString &runAt = QStringLiteral("09:00"), const QString &path = QString()) const
    {
        return exec(
                   QStringLiteral("INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, "
                                  "Frequency, NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, "
                                  "OriginalPath, UserName, Password, LoginReq) VALUES ('sales@example.com;', ?, "
                                  "'The report.', '2024-01-01', '3000-12-31', ?, ?, ?, ?, ?, 'NONE', '', "
                                  "'Acrobat Format (PDF)', 'Desktop', ?, '', '', 'F')"),
                   {title, runAt, frequency, nextRun, path.isEmpty() ? example(QStringLiteral("orders.rpt")) : path,
                    title, path.isEmpty() ? example(QStringLiteral("orders.rpt")) : path})
            .toInt();
    }
    // A run without an error stores the word "None", unlike addPackageRun, which stores NULL.
    void addRun(int schedule, const QString &lastRun, const QString &status,
                const QString &error = QStringLiteral("None")) const
    {
        exec(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) VALUES (?, ?, ?, ?)"),
             {schedule, lastRun, status, error});
    }

private:
    QString m_folder;
    QString m_name;
};
