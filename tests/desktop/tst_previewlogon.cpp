/*
 * Previews one PostgreSQL report twice, with the schedule's log-on flag set and cleared, and
 * compares what the report session and the viewer end up with. The port of the running server is
 * read once at the start and written into a copy of the example report, which a stored schedule
 * then points to. Both rows store the same user and password, so the flag alone decides between a
 * shown report and a refused connection.
 */
#include "desktop/frmmain.h"
#include "desktop/frmtest.h"
#include "desktop/reportpreview.h"
#include "engine/enginereport.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "reportviewer/reportviewer.h"
#include "scheduletestsupport.h"
#include "windowtestfolder.h"

#include <QFile>
#include <QtTest>

using namespace qb;
using namespace scheduletest;

// The preview logs on to the report's database only when the schedule says so, against the
// PostgreSQL example on a real server that the test fixture started on loopback.
class TestPreviewLogOn : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots, and a failed check here keeps them from
    // running, so m_port is set whenever a preview is tried.
    void initTestCase()
    {
        QFile portFile(QDir(qEnvironmentVariable("QB_BINARY_DIR")).filePath("tests/report/pgserver/port"));
        QVERIFY2(portFile.open(QIODevice::ReadOnly), "the PostgreSQL fixture did not start");
        // Trimmed because a line end in the file would otherwise land inside the quoted port
        // attribute of the report.
        m_port = QString::fromLatin1(portFile.readAll().trimmed());
    }

    void logsOnOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("loginReq");
        QTest::addColumn<bool>("loggedOn");
        QTest::newRow("LoginReq T") << "T" << true;
        QTest::newRow("LoginReq F with a stored user and password") << "F" << false;
    }
    void logsOnOnlyWhenAsked()
    {
        QFETCH(QString, loginReq);
        QFETCH(bool, loggedOn);
        test::WindowTestFolder fx;
        // The example names the server's usual port; this server listens on its own.
        QFile source(example(QStringLiteral("pg-sales.rpt")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        // Quotes are part of the match, so the digits 5432 elsewhere in the report stay as they
        // are. With m_port 54021, port="5432" becomes port="54021".
        QByteArray text = source.readAll().replace("port=\"5432\"", "port=\"" + m_port.toLatin1() + '"');
        QFile copy(fx.file(QStringLiteral("pg-sales.rpt")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(text);
        // Closing writes out what is still buffered; the preview opens the file by name and has to
        // find it whole.
        copy.close();

        StoredSchedule schedule;
        schedule.reportPath = copy.fileName();
        schedule.loginReq = loginReq;
        schedule.userName = QStringLiteral("qb");
        schedule.password = QStringLiteral("secret");
        schedule.values = {QStringLiteral("500")};
        PreviewReport(schedule.insert());

        // The preview leaves its session in this global. The cast gives null for any other kind of
        // session, which the next check catches.
        auto *session = dynamic_cast<EngineReportSession *>(g_CrReport.get());
        QVERIFY(session);
        QCOMPARE(session->report().Tables().Item(1).logOnInfo().isSet, loggedOn);
        auto *window = fx.main().findChild<FrmTest *>(QStringLiteral("frmTest"));
        QVERIFY(window);
        const QStringList boxes = fx.prompts().messageTexts();
        if (loggedOn) {
            // The box texts become the failure message, so a refused log-on shows its reason in
            // the test output.
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
            QVERIFY(window->viewer()->pageCount() > 0);
        } else {
            // Without a log-on the server refuses the connection.
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes[0].endsWith(QStringLiteral(" [%1]").arg(report::ReportError::LogOnRefused)),
                     qPrintable(boxes[0]));
            // The stored password must not reach the user through the error text, even though the
            // schedule carries it.
            QVERIFY(!boxes[0].contains(u"secret"));
            // The preview window exists in this case too; it just has no page to show.
            QCOMPARE(window->viewer()->pageCount(), 0);
        }
    }

private:
    QString m_port;
};

QTEST_MAIN(TestPreviewLogOn)
#include "tst_previewlogon.moc"
