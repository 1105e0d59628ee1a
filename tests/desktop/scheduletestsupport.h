#pragma once

#include "desktop/deskwindow.h"
#include "desktop/widgets/keyeditemlist.h"
#include "engine/connection.h"
#include "engine/globals.h"
#include "platform/dataprotection.h"
#include "testwaits.h"

#include <QDir>
#include <QStringList>
#include <QWidget>

#include <algorithm>

// What the schedule command and preview tests share: a desk window stand-in over the real keyed
// list, the example reports of the build, and single schedules stored in the live database.
namespace scheduletest {

// A desk window as the commands see it: a caption, a folder and the real lsvDesk list.
class TestDesk final : public QWidget, public qb::DeskWindow
{
public:
    explicit TestDesk(int index = 1, QWidget *parent = nullptr) : QWidget(parent), m_index(index)
    {
        setObjectName(QStringLiteral("frmDesk"));
        m_list = new qb::KeyedItemList(this);
        m_list->setObjectName(QStringLiteral("lsvDesk"));
    }

    // Into g_Desks as the active desk window.
    void makeActive()
    {
        while (qb::g_Desks.size() <= m_index)
            qb::g_Desks.append(nullptr);
        qb::g_Desks[m_index] = this;
        qb::g_DeskCount = std::max(qb::g_DeskCount, m_index);
        qb::g_CurDesk = m_index;
    }
    void addSchedule(int reportId, const QString &title)
    {
        m_list->addItem(QStringLiteral("pk%1").arg(reportId), title, DeskIconSchedule);
    }

    int deskIndex() const override { return m_index; }
    QString caption() const override { return m_caption; }
    void setCaption(const QString &caption) override { m_caption = caption; }
    QString folderId() const override { return m_folderId; }
    void setFolderId(const QString &folderId) override { m_folderId = folderId; }
    qb::KeyedItemList *list() const override { return m_list; }
    QWidget *widget() override { return this; }
    void ComAction(int Action) override { actions << Action; }
    void OpenPackage(const QString &) override {}
    void AddBatches() override {}
    void lsvDesk_DblClick() override {}
    void setToolbarButtonEnabled(int, bool) override {}
    bool toolbarButtonEnabled(int) const override { return true; }

    QList<int> actions;

private:
    int m_index;
    QString m_caption = QStringLiteral("Desktop");
    QString m_folderId = QStringLiteral("0");
    qb::KeyedItemList *m_list;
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
