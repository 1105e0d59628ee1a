/*
 * Puts folders, schedules and packages into a test folder's database and reads rows back. The
 * insert methods go through add(), which returns the new row's id for use in later rows, such as a
 * package's id for its reports.
 */
#pragma once

#include "windowtestfolder.h"

#include <QString>

// Rows of the desktop's tables, as the scheduler's tables hold them, for desk window tests.
struct DeskRows
{
    // Held by reference, so the test folder must outlive this object.
    const qb::test::WindowTestFolder &folder;

    // Returns 0 when the statement fails. The id is read straight after the insert, before another
    // statement can change it.
    int add(const QString &sql, const QVariantList &values) const
    {
        return folder.exec(sql, values) ? static_cast<int>(folder.lastInsertId()) : 0;
    }
    // The parent is a folder's number here, while schedule() takes its parent as text.
    int folderRow(const QString &name, int parent = 0) const
    {
        return add(QStringLiteral("INSERT INTO Folders (FolderName, Parent) VALUES (?, ?)"), {name, parent});
    }
    // The report path is made from the title, so "Orders" is stored with /reports/Orders.rpt; no
    // such file is created.
    int schedule(const QString &title, const QString &parent = QStringLiteral("Desktop"),
                 const QString &frequency = QStringLiteral("Daily"), const QString &format = QStringLiteral("MS Excel"),
                 const QString &nextRun = QStringLiteral("2024-03-06"),
                 const QString &sendTo = QStringLiteral("sales@example.org;")) const
    {
        return add(
            QStringLiteral("INSERT INTO ReportScheduler (ReportTitle, Parent, Frequency, Format, NextRun, SendTo, "
                           "ReportPath) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {title, parent, frequency, format, nextRun, sendTo, QStringLiteral("/reports/%1.rpt").arg(title)});
    }
    int package(const QString &name, const QString &frequency = QStringLiteral("Weekly"),
                const QString &nextRun = QStringLiteral("2024-03-11")) const
    {
        return add(QStringLiteral("INSERT INTO ReportBatch (BatchName, Frequency, NextRunDate, Destination) "
                                  "VALUES (?, ?, ?, ?)"),
                   {name, frequency, nextRun, QStringLiteral("/exports/")});
    }
    // The id that package() returned goes into the ReportID column, which ties the report to its
    // package.
    int packageReport(int packageId, const QString &title, const QString &path = QStringLiteral("/reports/a.rpt"),
                      const QString &format = QStringLiteral("Acrobat Format (PDF)")) const
    {
        return add(QStringLiteral("INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) "
                                  "VALUES (?, ?, ?, ?)"),
                   {packageId, title, path, format});
    }
    QStringList rows(const QString &sql, const QVariantList &values = {}) const { return folder.rows(sql, values); }
};
