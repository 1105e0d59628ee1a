#pragma once

#include "engine/connection.h"
#include "listdesk.h"
#include "platform/dataprotection.h"
#include "testwaits.h"

#include <QDir>
#include <QStringList>

// What the schedule command and preview tests share: a desk window stand-in over the real keyed
// list, the example reports of the build, and single schedules stored in the live database.
namespace scheduletest {

// A desk window as the commands see it, recording the command codes sent to it.
class TestDesk final : public ListDesk
{
public:
    explicit TestDesk(int index = 1) : ListDesk(index) { setObjectName(QStringLiteral("frmDesk")); }

    void addSchedule(int reportId, const QString &title)
    {
        list()->addItem(QStringLiteral("pk%1").arg(reportId), title, DeskIconSchedule);
    }
    void ComAction(int Action) override { actions << Action; }

    QList<int> actions;
};

inline QString example(const QString &name)
{
    return QDir(qEnvironmentVariable("QB_BINARY_DIR")).absoluteFilePath(QStringLiteral("examples/") + name);
}

// One single schedule as the wizard stores it; insert() writes it and its parameter values.
struct StoredSchedule
{
    QString title = QStringLiteral("Orders");
    QString reportPath = example(QStringLiteral("orders.rpt"));
    QString originalPath = QStringLiteral("/home/user/reports/orders.rpt");
    QString format = QStringLiteral("Acrobat Format (PDF)");
    QString selectionForm;
    QString loginReq = QStringLiteral("F");
    QString userName;
    QString password; // stored protected
    QString nextRun = QStringLiteral("2024-03-06");
    QString parent = QStringLiteral("Desktop");
    QStringList values;

    int insert() const
    {
        qb::Connection db;
        db.execute(QStringLiteral("INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, "
                                  "Frequency, NextRun, ReportPath, ReportTitle, SelectionForm, Format, Parent, "
                                  "OriginalPath, UserName, Password, LoginReq) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("sales@example.com;"), QStringLiteral("Orders"), QStringLiteral("The orders."),
                    QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), QStringLiteral("09:00"),
                    QStringLiteral("Daily"), nextRun, reportPath, title, selectionForm, format, parent, originalPath,
                    userName, password.isEmpty() ? QString() : qb::DataProtection::protect(password), loginReq});
        const int id = db.scalar(QStringLiteral("SELECT MAX(ReportID) FROM ReportScheduler")).toInt();
        for (const QString &value : values)
            db.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"),
                       {id, QStringLiteral("Par"), value});
        return id;
    }
};

inline QStringList tableRows(const QString &sql, const QVariantList &values = {})
{
    qb::Connection db;
    return qb::test::queryRows(db.database(), sql, values);
}

inline void execute(const QString &sql, const QVariantList &values = {})
{
    qb::Connection db;
    db.execute(sql, values);
}

} // namespace scheduletest
