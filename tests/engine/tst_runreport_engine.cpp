/*
 * Runs stored schedules and parameter values through the real report engine, while mail and alerts
 * still go to the Harness, where they can be steered and read. The schedule tests insert a row
 * with addSchedule, let SchedulePass run it and check the history, the next run date, the alerts
 * and the exported file. The last two tests leave the pass out and call ApplyStoredParameter
 * directly, first on a recording report and then on a report file written by the test. They fix
 * how stored text becomes a typed value and what happens when it can't.
 */
#include "runfixture.h"

#include "engine/enginereport.h"
#include "engine/htmlfilename.h"
#include "engine/runreport.h"
#include "engine/schedulepass.h"

// The single-schedule pass with the real report engine on the example orders report.
class RunReportEngineTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<runfixture::Harness> h;
    // The id of the row addSchedule inserted last; nextRun and the expected messages depend on it,
    // so addSchedule has to come first in a test.
    int schedule = 0;

    // The report and its database are copied into the test's own folder, side by side, and the
    // schedule points at that copy. The row is due from 2024-03-05 at 09:00, daily, with one
    // recipient.
    void addSchedule(const QString &format, const QStringList &values)
    {
        const QString dir = h->folder.dir.path();
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/orders.rpt"), dir + u"/orders.rpt"_qs);
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/sales.db"), dir + u"/sales.db"_qs);
        schedule = h->folder
                       .exec(u"INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
                             "NextRun, ReportPath, ReportTitle, Format, Parent, LoginReq, UserName, Password, SelectionForm) "
                             "VALUES ('a@example.com;', 'Orders', 'm', '2024-01-01', '3000-12-31', '09:00', 'Daily', "
                             "'2024-03-05', ?, 'Orders', ?, 'Desktop', 'F', '', '', '')"_qs,
                             {dir + u"/orders.rpt"_qs, format})
                       .toInt();
        // Each value gets the same ParName, so the names can't tell them apart; the order of
        // insertion decides which parameter a value belongs to.
        for (const QString &v : values)
            h->folder.exec(u"INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, 'p', ?)"_qs, {schedule, v});
    }
    QStringList history() { return h->folder.rows(u"SELECT Status, ErrMsg FROM ReportHistory"_qs); }
    QString nextRun() { return h->folder.rows(u"SELECT NextRun FROM ReportScheduler WHERE ReportID = ?"_qs, {schedule}).value(0); }

private slots:
    void init()
    {
        h = std::make_unique<runfixture::Harness>();
        // Puts the real engine in the context in place of the one the Harness came with. The
        // context only points at this global and does not own it.
        h->context.engine = &qb::g_CrApp();
    }
    void cleanup() { h.reset(); }

    // The export itself succeeds here and only the mail is refused. That still counts as a
    // failure: NextRun stays at 2024-03-05, so the schedule comes up again, and the written file
    // stays on disk.
    void htmlWhoseMailFailsStaysDue()
    {
        addSchedule(u"DHTML"_qs, {u"800"_qs, u"True"_qs, u"All"_qs, u"2024-01-01 00:00:00"_qs});
        h->mail.answer = false;
        qb::SchedulePass(h->context).run();
        QCOMPARE(history(),
                 QStringList{QStringLiteral(
                                 "Failure|Schedule \"Orders\" (%1): The mail of the export was not "
                                 "sent; the schedule stays due.")
                                 .arg(schedule)});
        QCOMPARE(nextRun(), u"2024-03-05"_qs);
        // The file name is made from the report's title without its blanks and an hour count.
        // Using the same h->now as the pass gives the same hour, and so the same name.
        const QString html = qb::HtmlFileName::make(h->folder.dir.path(), u"Orders by Customer"_qs, h->now);
        QVERIFY2(html.endsWith(QStringLiteral("/output/OrdersbyCustomer%1.htm").arg(qb::HtmlFileName::hoursSince2002(h->now))), qPrintable(html));
        QFile f(html);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.contains(u"Cedar Supplies"_qs)); // order 12, 841.28
        QVERIFY(!text.contains(u"Dune Traders"_qs)); // no order of 800 or more
        // The mail was attempted with the exported file before it was refused, so the failure does
        // not come from an earlier step.
        QVERIFY(h->calls.log.contains(QStringLiteral("file-mail Orders a@example.com; %1").arg(QFileInfo(html).fileName())));
    }

    // Five values are stored where the test above fills the report with four. The surplus one
    // fails the whole schedule instead of being dropped, with one history row and one alert.
    void moreStoredValuesThanParametersExportNothing()
    {
        addSchedule(u"DHTML"_qs, {u"1"_qs, u"True"_qs, u"All"_qs, u"2024-01-01"_qs, u"extra"_qs});
        qb::SchedulePass(h->context).run();
        const QStringList rows = history();
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].startsWith(u"Failure|"_qs), qPrintable(rows[0]));
        // isEmpty is also true for a folder that does not exist, so this holds whether or not the
        // pass got as far as making it.
        QVERIFY(QDir(h->folder.dir.filePath(u"output"_qs)).isEmpty());
        QCOMPARE(h->mail.alerts.size(), 1);
        QVERIFY(h->mail.alerts[0].startsWith(u"An error occured in Schedchk. "_qs));
    }

    // The message names the value, the parameter's number counted from 1 and its name. History
    // gets that text alone, while the alert adds the error number, 13, in brackets.
    void valueThatDoesNotConvertFails()
    {
        addSchedule(u"PDF"_qs, {u"many"_qs});
        qb::SchedulePass(h->context).run();
        const QString why =
            QStringLiteral("Schedule \"Orders\" (%1): Type mismatch: the value \"many\" given for "
                           "parameter 1 (MinAmount) is not a number.")
                .arg(schedule);
        QCOMPARE(history(), QStringList{u"Failure|"_qs + why});
        QVERIFY(h->mail.alerts.value(0).startsWith(u"An error occured in Schedchk. "_qs + why +
                                                   u" [13]|"_qs));
    }

    // A stored value goes to its parameter by the one fixed rule: a NULL ParValue is the empty
    // text, and a locale's form is "Type mismatch" under any locale.
    void storedValuesUseTheFixedRule()
    {
        runfixture::Calls calls;
        // The list gives the value types of parameters 1 to 4: text, number, date-time and date.
        // The report writes each value it is given to calls.log, so the converted form can be
        // compared as text.
        runfixture::RecordingReport report(calls, u"r.rpt"_qs, {12, 7, 16, 10}, u"R"_qs);
        // Under a German default locale "1250,5" and "05.03.2024" are the ordinary forms. A
        // conversion that followed the locale would accept them and might refuse "1250.5".
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        qb::ApplyStoredParameter(report, 1, QVariant());
        qb::ApplyStoredParameter(report, 2, u"1250.5"_qs);
        qb::ApplyStoredParameter(report, 3, u"2024-03-05 14:30"_qs);
        qb::ApplyStoredParameter(report, 4, u"2024-03-05"_qs);
        QCOMPARE(calls.log, (QStringList{u"value 1 "_qs, u"value 2 1250.5"_qs,
                                         u"value 3 2024-03-05T14:30:00.000"_qs, u"value 4 2024-03-05"_qs}));
        // The same parameters as above, now with the German forms. Each has to throw error 13; a
        // call that returns is reported as a failure.
        for (const auto &[k, stored] :
             {std::pair{2, u"1250,5"_qs}, std::pair{3, u"05.03.2024"_qs}, std::pair{4, u"05.03.2024"_qs}}) {
            try {
                qb::ApplyStoredParameter(report, k, stored);
                QFAIL(qPrintable(u"took "_qs + stored));
            } catch (const qb::EngineError &e) {
                QCOMPARE(e.number(), 13);
            }
        }
        // The default locale belongs to the whole process, so it is set to C before the tests that
        // follow.
        QLocale::setDefault(QLocale::c());
    }

    // Every parameter type a report file can declare, on the real engine: each stored form
    // becomes the parameter's value, and each wrong form is refused with the value and the
    // parameter named, leaving the parameter without a value.
    void everyTypeTakesItsStoredForm_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("expected"); // invalid: refused with "Type mismatch" [13]
        // An invalid QVariant marks a refusal. It can't be confused with an expected empty text,
        // which is a valid QVariant holding an empty string.
        const QVariant refused;
        const QDate day(2025, 10, 1);
        QTest::newRow("number") << 1 << QVariant(u"1250.5"_qs) << QVariant(1250.5);
        QTest::newRow("number, comma") << 1 << QVariant(u"1250,5"_qs) << refused;
        QTest::newRow("number, letters") << 1 << QVariant(u"many"_qs) << refused;
        QTest::newRow("boolean") << 2 << QVariant(u"tRUE"_qs) << QVariant(true);
        QTest::newRow("boolean, number") << 2 << QVariant(u"0"_qs) << QVariant(false);
        QTest::newRow("boolean, yes") << 2 << QVariant(u"yes"_qs) << refused;
        QTest::newRow("date") << 3 << QVariant(u"2025-10-01"_qs) << QVariant(day);
        // Blanks around a date are ignored, but a time after it is not: "2025-10-01 14:30" is
        // refused for a date parameter.
        QTest::newRow("date, blanks around") << 3 << QVariant(u" 2025-10-01 "_qs) << QVariant(day);
        QTest::newRow("date, yesterday") << 3 << QVariant(u"yesterday"_qs) << refused;
        QTest::newRow("date, month first") << 3 << QVariant(u"03/05/2024"_qs) << refused;
        // The form is right but February has no day 30, so the value is refused and not rolled
        // over into March.
        QTest::newRow("date, day that does not exist") << 3 << QVariant(u"2025-02-30"_qs) << refused;
        QTest::newRow("date, with a time") << 3 << QVariant(u"2025-10-01 14:30"_qs) << refused;
        QTest::newRow("date, empty") << 3 << QVariant(u""_qs) << refused;
        QTest::newRow("text") << 4 << QVariant(u"O'Brien"_qs) << QVariant(u"O'Brien"_qs);
        // Empty text is a proper value for a text parameter, while the same stored value is
        // refused for a date.
        QTest::newRow("text, empty") << 4 << QVariant(u""_qs) << QVariant(u""_qs);
        QTest::newRow("date-time") << 5 << QVariant(u"2025-10-01 14:30"_qs) << QVariant(QDateTime(day, QTime(14, 30)));
        // A date alone is enough for a date-time parameter and means midnight at the start of that
        // day.
        QTest::newRow("date-time, a date") << 5 << QVariant(u"2025-10-01"_qs) << QVariant(QDateTime(day, QTime(0, 0)));
        QTest::newRow("date-time, locale form") << 5 << QVariant(u"01.10.2025 14:30"_qs) << refused;
        // An untyped parameter takes the stored text unchanged, even where it looks partly like a
        // number.
        QTest::newRow("untyped") << 6 << QVariant(u"12,5 x"_qs) << QVariant(u"12,5 x"_qs);
    }
    void everyTypeTakesItsStoredForm()
    {
        QFETCH(int, k);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expected);
        const QString file = h->folder.dir.filePath(u"types.rpt"_qs);
        // The report names its database as plain "sales.db", so a copy goes into the same folder
        // as types.rpt.
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/sales.db"), h->folder.dir.filePath(u"sales.db"_qs));
        {
            // The inner block closes the file before the engine opens it; otherwise part of the
            // text could still sit in the write buffer.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(R"(<report><title>Types</title><data driver="QSQLITE" file="sales.db"/>
<tables><table name="Orders"/></tables>
<parameters><parameter name="Amount" type="7"/><parameter name="Paid" type="9"/>
<parameter name="Day" type="10"/><parameter name="Region" type="12"/>
<parameter name="From" type="16"/><parameter name="Any" type="22"/></parameters>
<query>SELECT OrderID FROM Orders</query>
<layout><columns><column field="Orders.OrderID"/></columns></layout></report>)");
        }
        qb::EngineReportOpener engine;
        const auto report = engine.openReport(file);
        // k counts from 1 and the list from 0, so k = 5 picks 16, the type declared for From. This
        // ties each data row to the order of the parameters in the file above.
        QCOMPARE(report->parameterValueType(k), (QList<int>{7, 9, 10, 12, 16, 22}.at(k - 1)));
        try {
            qb::ApplyStoredParameter(*report, k, stored);
            // Reached only when nothing was thrown, so a row that expects a refusal has to fail
            // here.
            QVERIFY2(expected.isValid(), "a wrong form was taken");
            const std::optional<QVariant> value = report->firstCurrentValue(k);
            QVERIFY(value.has_value());
            // The type is compared apart from the value because QVariant treats equal numbers of
            // different types as equal: an int 1 equals a double 1.0.
            QCOMPARE(value->metaType(), expected.metaType());
            QCOMPARE(*value, expected);
        } catch (const qb::EngineError &e) {
            QVERIFY2(!expected.isValid(), qPrintable(e.description()));
            QCOMPARE(e.number(), 13);
            const QString name = report->parameterName(k);
            // For "1250,5" the description must contain "1250,5" in quotes, followed by: given for
            // parameter 1 (Amount).
            QVERIFY2(e.description().contains(QStringLiteral("\"%1\" given for parameter %2 (%3)")
                                                  .arg(stored.toString())
                                                  .arg(k)
                                                  .arg(name)),
                     qPrintable(e.description()));
            // A refused value must not leave anything behind, neither a default nor a
            // half-converted value.
            QVERIFY(!report->firstCurrentValue(k).has_value());
        }
    }
};

QTEST_GUILESS_MAIN(RunReportEngineTest)
#include "tst_runreport_engine.moc"
