#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/lookups.h"
#include "e2esupport.h"
#include "mailtestsupport.h"
#include "testprogramfolder.h"
#include "testwaits.h"

#include <QJsonArray>
#include <QProcess>
#include <QtTest>

using qb::mail::test::SmtpServer;

// The real scheduler (qbx -sched) on a temporary program folder against a real SMTP server on
// loopback: schedules and packages that fail do not hold back the others, and each run is
// recorded once, exactly as it happened, also when another process changes the row meanwhile.
class PassFailuresEndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<qb::test::TestProgramFolder> home;
    std::unique_ptr<SmtpServer> smtp;
    QString cached;   // the cached copy of the example orders report
    QString original; // the report file as the user chose it
    QString today;
    QProcess qbx;

    static QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        return qb::test::queryRows(qb::Connection().database(), sql, values);
    }
    static QString day(int fromToday) { return qb::FormatDate(QDate::currentDate().addDays(fromToday)); }

    void setUpFolder(const QString &mode, int poll)
    {
        home = std::make_unique<qb::test::TestProgramFolder>();
        QVERIFY(home->isValid());
        QVERIFY(qb::test::addExampleReports(*home, {u"Out"_qs}));
        home->createLiveDatabase();
        original = qb::test::exampleOrdersReport(*home);
        cached = qb::CacheReport(original);
        today = day(0);

        smtp = std::make_unique<SmtpServer>();
        QVERIFY(smtp->startScript(mode, home->file(u"mail"_qs), {u"--delay"_qs, u"5"_qs}));
        qb::test::writeSchedulerSettings({.poll = QString::number(poll),
                                          .alertWho = u"ops@example.com"_qs,
                                          .transport = smtp->transport(),
                                          .sender = u"Quillbay <quillbay@example.com>"_qs});
    }

    // A schedule of the orders report due today at 00:00; returns its ReportID.
    int addSchedule(const QString &title, const QString &format = u"Acrobat Format (PDF)"_qs,
                    const QString &sendTo = u"sales@example.com;"_qs, const QString &formula = QString(),
                    const QString &reportPath = QString(), const QString &nextRun = QString())
    {
        qb::Connection db;
        db.execute(
            u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, "
            u"Frequency, NextRun, "
            "ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, "
            "UserName, Password, LoginReq) "
            "VALUES (?, ?, 'The orders.', ?, '3000-12-31', '00:00', 'Daily', ?, ?, ?, 'NONE', ?, ?, 'Desktop', ?, '', '', 'F')"_qs,
            {sendTo, title, day(-5), nextRun.isEmpty() ? today : nextRun, reportPath.isEmpty() ? cached : reportPath,
             title, formula, format, original});
        const int id = db.scalar(u"SELECT MAX(ReportID) FROM ReportScheduler"_qs).toInt();
        for (const char *value : {"100", "True", "All", "2024-01-01 00:00:00"})
            db.execute(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs,
                       {id, QString::fromLatin1(value)});
        return id;
    }

    // A mailed package of one Excel report due today at 00:00; returns its ReportID.
    int addPackage(const QString &name, const QString &reportPath)
    {
        qb::Connection db;
        db.execute(u"INSERT INTO ReportBatch (ClientName, Recipients, Frequency, RunTime, "
                   u"StartDate, EndDate, Subject, Message, "
                   "Destination, NextRunDate, BatchName, MailBatch) VALUES ('NONE', "
                   "'audit@example.com;', 'Weekly', '00:00', ?, "
                   "'3000-12-31', ?, 'The package.', ?, ?, ?, 'T')"_qs,
                   {day(-5), name, home->file(u"Out/"_qs), today, name});
        const int id = db.scalar(u"SELECT MAX(ReportID) FROM ReportBatch"_qs).toInt();
        db.execute(
            u"INSERT INTO ReportBatchDtls (ReportID, ReportTitle, ReportPath, ReportFormat) VALUES (?, ?, ?, 'MS Excel')"_qs,
            {id, QStringLiteral("1>%1").arg(id), reportPath});
        return id;
    }

    bool startScheduler() { return qb::test::startScheduler(qbx, *home); }

    // Every message received: subject, first recipient and the text of its body.
    QStringList mail() const
    {
        QStringList found;
        for (const QString &path : smtp->messages()) {
            const QJsonObject m = qb::mail::test::readMessage(path);
            QString body;
            for (const auto &part : m.value(u"parts"_qs).toArray())
                if (part.toObject().value(u"content_type"_qs).toString() == u"text/plain")
                    body = part.toObject().value(u"text"_qs).toString().trimmed();
            found << m.value(u"subject"_qs).toString() + u'|' + m.value(u"to"_qs).toArray().at(0).toString() + u'|' +
                         body;
        }
        return found;
    }

    static int historyCount() { return rows(u"SELECT COUNT(*) FROM ReportHistory"_qs).value(0).toInt(); }
    static int packageHistoryCount() { return rows(u"SELECT COUNT(*) FROM ReportBatchHstry"_qs).value(0).toInt(); }

private slots:
    void cleanup()
    {
        if (qbx.state() != QProcess::NotRunning)
            qb::test::stopScheduler(qbx);
        smtp.reset();
        home.reset();
    }

    // Broken and good schedules due in one pass, in both orders, and a broken package before a
    // good one: the good ones run and move on; each broken one gets one failure row naming it and
    // one alert, and stays due. The poll is long, so the start's pass is the only one.
    void failuresDoNotHoldBackTheOthers()
    {
        setUpFolder(u"mailbox"_qs, 3600);
        struct Broken
        {
            int id;
            QString title;
            QString reason; // a part of the failure row's description
        };
        QList<Broken> broken;
        broken << Broken{
            addSchedule(u"Gone"_qs, u"PDF"_qs, u"sales@example.com;"_qs, {}, home->file(u"Cache/gone.rpt"_qs)),
            u"Gone"_qs, u"gone.rpt"_qs};
        const int goodOne = addSchedule(u"Good one"_qs);
        broken << Broken{
            addSchedule(u"Bad formula"_qs, u"PDF"_qs, u"sales@example.com;"_qs, u"{Customers.Region} = "_qs),
            u"Bad formula"_qs, QString()};
        broken << Broken{addSchedule(u"Unknown person"_qs, u"PDF"_qs, u"Nobody Known;"_qs), u"Unknown person"_qs,
                         u"Nobody Known"_qs};
        const int goodTwo = addSchedule(u"Good two"_qs, u"MS Excel"_qs);
        broken << Broken{addSchedule(u"Lower case"_qs, u"pdf"_qs), u"Lower case"_qs,
                         u"The format \"pdf\" is not one"_qs};
        broken << Broken{addSchedule(u"HTML to nobody"_qs, u"DHTML"_qs, u"Nobody Known;"_qs), u"HTML to nobody"_qs,
                         u"The mail of the export was not sent ("_qs};
        broken << Broken{addSchedule(u"Day first"_qs, u"PDF"_qs, u"sales@example.com;"_qs, {}, {}, u"31/12/2024"_qs),
                         u"Day first"_qs, u"Type mismatch: the value \"31/12/2024\" of NextRun is not a date"_qs};
        const int refused = addSchedule(u"Record refused"_qs);
        broken << Broken{refused, u"Record refused"_qs, u"history refused"_qs};
        {
            // The run is mailed, but its history row cannot be written: it is not moved on either.
            qb::Connection db;
            db.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ReportHistory WHEN NEW.Status = "
                                      "'Success' "
                                      "AND NEW.ReportID = %1 BEGIN SELECT RAISE(ABORT, 'history refused'); END")
                           .arg(refused));
        }
        const int brokenPackage = addPackage(u"Broken package"_qs, home->file(u"reports/gone.rpt"_qs));
        const int goodPackage = addPackage(u"Good package"_qs, original);

        QVERIFY(startScheduler());
        const int expectedRows = int(broken.size()) + 2;
        QVERIFY2(qb::test::waitFor([&] { return historyCount() >= expectedRows && packageHistoryCount() >= 2; }, 90),
                 qPrintable(rows(u"SELECT ReportID, Status, ErrMsg FROM ReportHistory"_qs).join(u" / "_qs)));
        // Every mail of the pass: the three good runs, the refused one, an alert per failure, and
        // the mail procedure's own alert about the HTML mail it could not send.
        const int expectedMail = 3 + 1 + int(broken.size()) + 1 + 1;
        QVERIFY2(qb::test::waitFor([&] { return smtp->messages().size() >= expectedMail; }, 30),
                 qPrintable(mail().join(u"\n"_qs)));
        QTest::qWait(2000); // nothing more comes: the next pass is an hour away
        QCOMPARE(historyCount(), expectedRows);
        QCOMPARE(packageHistoryCount(), 2);
        QCOMPARE(smtp->messages().size(), expectedMail);
        QCOMPARE(qbx.state(), QProcess::Running);

        const QString tomorrow = day(1);
        for (const int good : {goodOne, goodTwo}) {
            QCOMPARE(rows(u"SELECT Status, ErrMsg FROM ReportHistory WHERE ReportID = ?"_qs, {good}),
                     QStringList{u"Success|None"_qs});
            QCOMPARE(rows(u"SELECT NextRun FROM ReportScheduler WHERE ReportID = ?"_qs, {good}), QStringList{tomorrow});
        }
        const QStringList received = mail();
        QCOMPARE(received.filter(QRegularExpression(u"^Good one\\|sales@example.com\\|"_qs)).size(), 1);
        QCOMPARE(received.filter(QRegularExpression(u"^Good two\\|sales@example.com\\|"_qs)).size(), 1);
        QCOMPARE(received.filter(QRegularExpression(u"^Record refused\\|sales@example.com\\|"_qs)).size(), 1);
        QCOMPARE(received.filter(QRegularExpression(u"^Good package\\|audit@example.com\\|"_qs)).size(), 1);
        const QStringList alerts = received.filter(QRegularExpression(u"^Pagewick Error\\|ops@example.com\\|"_qs));
        for (const Broken &b : broken) {
            const QString what = QStringLiteral("Schedule \"%1\" (%2): ").arg(b.title).arg(b.id);
            const QStringList row = rows(u"SELECT Status, ErrMsg FROM ReportHistory WHERE ReportID = ?"_qs, {b.id});
            QCOMPARE(row.size(), 1);
            QVERIFY2(row[0].startsWith(u"Failure|"_qs + what) && row[0].contains(b.reason), qPrintable(row[0]));
            QCOMPARE(rows(u"SELECT NextRun FROM ReportScheduler WHERE ReportID = ?"_qs, {b.id}).value(0),
                     b.title == u"Day first" ? u"31/12/2024"_qs : today);
            const QStringList alert = alerts.filter(u"|An error occured in Schedchk. "_qs + what);
            QCOMPARE(alert.size(), 1);
            QVERIFY2(QRegularExpression(u"\\[-?\\d+\\]$"_qs).match(alert[0]).hasMatch(), qPrintable(alert[0]));
        }
        QCOMPARE(alerts.filter(u"|An error occured in SendMailBatch. "_qs).size(),
                 1); // the HTML mail's own

        QCOMPARE(rows(u"SELECT ReportID, Success FROM ReportBatchHstry ORDER BY HistoryID"_qs),
                 (QStringList{QStringLiteral("%1|F").arg(brokenPackage), QStringLiteral("%1|T").arg(goodPackage)}));
        QVERIFY(
            rows(u"SELECT ErrMsg FROM ReportBatchHstry WHERE ReportID = ?"_qs, {brokenPackage})
                .value(0)
                .startsWith(QStringLiteral("Package \"Broken package\" (%1), report \"1>%1\": ").arg(brokenPackage)));
        QCOMPARE(rows(u"SELECT NextRunDate FROM ReportBatch ORDER BY ReportID"_qs), (QStringList{today, day(7)}));
        QCOMPARE(alerts
                     .filter(QStringLiteral("|An error occured in BatchReport. Package \"Broken package\" (%1)")
                                 .arg(brokenPackage))
                     .size(),
                 1);
        QVERIFY(QFileInfo::exists(home->file(QStringLiteral("Out/%1.xls").arg(goodPackage))));
    }

    // The editor changes NextRun (and a package's NextRunDate) while the run's mail is on its
    // way: the run is recorded once and the newer date stays, so it does not run again.
    void nextRunChangedDuringTheRunStays()
    {
        setUpFolder(u"slow"_qs, 1);
        const int schedule = addSchedule(u"Slow one"_qs);
        const int package = addPackage(u"Slow package"_qs, original);
        QVERIFY(startScheduler());

        // The schedule's mail has reached the server, which answers only five seconds later.
        QVERIFY(qb::test::waitFor([&] { return smtp->messages().size() >= 1; }, 60));
        qb::Connection().execute(u"UPDATE ReportScheduler SET NextRun = ? WHERE ReportID = ?"_qs, {day(10), schedule});
        QVERIFY(qb::test::waitFor([&] { return smtp->messages().size() >= 2; }, 60));
        qb::Connection().execute(u"UPDATE ReportBatch SET NextRunDate = ? WHERE ReportID = ?"_qs, {day(20), package});
        QVERIFY(qb::test::waitFor([&] { return historyCount() >= 1 && packageHistoryCount() >= 1; }, 30));
        QTest::qWait(5000); // a few more polls

        QCOMPARE(rows(u"SELECT Status FROM ReportHistory"_qs), QStringList{u"Success"_qs});
        QCOMPARE(rows(u"SELECT NextRun FROM ReportScheduler"_qs), QStringList{day(10)});
        QCOMPARE(rows(u"SELECT Success FROM ReportBatchHstry"_qs), QStringList{u"T"_qs});
        QCOMPARE(rows(u"SELECT NextRunDate FROM ReportBatch"_qs), QStringList{day(20)});
        QCOMPARE(smtp->messages().size(), 2);
        QCOMPARE(qbx.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(PassFailuresEndToEndTest)
#include "tst_passfailures_e2e.moc"
