#include "desktop/frmmain.h"
#include "desktop/frmtest.h"
#include "desktop/reportpreview.h"
#include "e2esupport.h"
#include "editors/programeditors.h"
#include "engine/conversions.h"
#include "engine/lookups.h"
#include "engine/schedulestore.h"
#include "exportreading.h"
#include "mailtestsupport.h"
#include "report/layout.h"
#include "reportviewer/reportviewer.h"
#include "testwaits.h"
#include "windowtestfolder.h"

#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

using namespace qb;
using qb::test::WindowTestFolder;

// What the preview of a stored schedule shows is what its scheduled run mails: schedules
// previewed in the real preview window, then run by a real scheduler process and mailed to a real
// SMTP server on loopback; each PDF that arrived, read back with pdftotext, holds the orders the
// preview showed. An empty stored formula keeps the report's own in both, and a schedule without
// stored values gets the report's defaults in both.
class PreviewEndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;

    // The order numbers of the detail rows the preview window shows.
    QStringList previewedOrders(qint64 id)
    {
        home->prompts().clear();
        PreviewReport(int(id));
        if (!home->prompts().shown().isEmpty())
            qWarning("the preview said: %s", qPrintable(home->prompts().messageTexts().join(u'\n')));
        auto *window = home->main().findChild<FrmTest *>(u"frmTest"_qs);
        if (!window)
            return {u"no preview"_qs};
        QStringList orders;
        for (const report::LayoutPage &page : window->viewer()->pages())
            for (const report::LayoutRow &row : page.rows)
                if (row.kind == report::RowKind::Detail && !row.cells.isEmpty())
                    orders << row.cells.first().text;
        window->parentWidget()->close();
        test::waitFor([&] { return !home->main().findChild<FrmTest *>(u"frmTest"_qs); }, 5);
        return orders;
    }

private slots:
    void init()
    {
        home = std::make_unique<WindowTestFolder>(ProgramEditors);
        QVERIFY(home->isValid());
        QVERIFY(test::addExampleReports(*home, {u"got"_qs}));
        home->clock().set(QDateTime::currentDateTime());
    }
    void cleanup() { home.reset(); }

    void previewShowsWhatTheRunMails()
    {
        struct Case
        {
            QString subject;
            QString formula;
            QStringList values;
        };
        const QList<Case> cases{
            {u"Empty stored formula"_qs, QString(), {u"0"_qs, u"False"_qs, u"North"_qs, u"2024-01-01"_qs}},
            {u"No stored values"_qs, QString(), {}},
            {u"Stored formula"_qs, u"{Orders.Amount} < 2000"_qs, {u"300"_qs, u"True"_qs, u"All"_qs, u"2024-02-01"_qs}},
        };
        const QString orders = test::exampleOrdersReport(*home);
        const QString today = FormatDate(QDate::currentDate());
        QMap<QString, QStringList> previewed;
        for (const Case &c : cases) {
            Schedule s;
            s.title = c.subject;
            s.subject = c.subject;
            s.sendTo = u"sales@example.com;"_qs;
            s.message = u"The orders."_qs;
            s.format = u"Acrobat Format (PDF)"_qs;
            s.frequency = u"Daily"_qs;
            s.startDate = StoredDate::fromText(today);
            s.endDate = QDate(3000, 12, 31);
            s.nextRun = s.startDate;
            s.runAt = QTime(0, 0);
            s.reportPath = CacheReport(orders);
            s.originalPath = orders;
            s.selectionForm = c.formula;
            const QStringList names{u"MinAmount"_qs, u"PaidOnly"_qs, u"Region"_qs, u"FromDate"_qs};
            for (int i = 0; i < c.values.size(); ++i)
                s.parameters.append({names[i], c.values[i]});
            const qint64 id = ScheduleStore().insert(s);
            previewed[c.subject] = previewedOrders(id);
            QVERIFY2(!previewed[c.subject].isEmpty(), qPrintable(c.subject));
        }

        mail::test::SmtpServer smtp;
        QVERIFY(smtp.startMailbox(home->file(u"mail"_qs)));
        test::writeSchedulerSettings({.poll = u"2"_qs,
                                      .alertWho = u"ops@example.com"_qs,
                                      .transport = smtp.transport(),
                                      .sender = u"Quillbay <quillbay@example.com>"_qs});
        QProcess qbx;
        QVERIFY(test::startScheduler(qbx, *home));
        const auto stopScheduler = qScopeGuard([&] { test::stopScheduler(qbx); });
        const auto history = [&] { return home->rows(u"SELECT ReportID, Status, ErrMsg FROM ReportHistory"_qs); };
        QVERIFY2(test::waitFor([&] { return history().size() >= cases.size(); }, 90),
                 qPrintable(u"runs: "_qs + history().join(u" / "_qs)));
        QVERIFY(test::waitFor([&] { return smtp.messages().size() >= cases.size(); }, 30));

        const QJsonArray mail = test::readMaildir(home->file(u"mail"_qs), home->file(u"got"_qs));
        QCOMPARE(mail.size(), cases.size());
        for (const Case &c : cases) {
            const QJsonArray files = test::messageWithSubject(mail, c.subject).value(u"files"_qs).toArray();
            QCOMPARE(files.size(), 1);
            QCOMPARE(test::pdfOrderNumbers(files.at(0).toString()), previewed[c.subject]);
        }
        // The report's own formula did choose the stored region: the preview left it in place.
        QVERIFY(previewed[cases[0].subject].size() < previewed[cases[1].subject].size());
    }
};

QTEST_MAIN(PreviewEndToEndTest)
#include "tst_preview_e2e.moc"
