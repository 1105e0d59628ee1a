/*
 * Writes packages through qb::PackageStore and checks them from two sides: read back through the
 * store as objects, and read with plain SQL as stored text. Each test gets its own ProgramFolder,
 * and init points the environment, the engine context and the global connection string at it
 * before a store is used. Stores are made as temporaries for single calls, so what one call leaves
 * for the next has to be in the database. The later tests follow a package through changed values,
 * removed reports and recorded runs.
 */
#include "runfixture.h"

#include "engine/database.h"
#include "engine/enginecontext.h"
#include "engine/globals.h"
#include "engine/packagestore.h"

using namespace runfixture;

// A package written through the store reads back as it was, every stored form as the scheduler
// and the sqlite3 tool read it; its reports go and its runs are recorded through the store too.
class PackageStoreTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;

    // The package has no id yet, and its reports carry 0 for both their package id and detail id;
    // the real numbers come from the database on insert.
    static qb::Package sample()
    {
        qb::Package p;
        p.name = u"Month end"_qs;
        p.frequency = u"Quartely"_qs;
        p.startDate = QDate(2024, 3, 5);
        p.endDate = QDate(3000, 12, 31);
        p.nextRun = p.startDate;
        p.runTime = QTime(18, 30);
        p.destination = u"/out/month/"_qs;
        p.mailed = false;
        p.recipients = u"N/A"_qs;
        p.subject = u"Month end"_qs;
        p.message = u"Attached."_qs;
        // The first report's values cover the three cases that must stay distinct: a text, a NULL
        // and an empty text. The second report has no values, so a package with both kinds is read
        // back.
        p.reports = {{0, 0, u"1>orders"_qs, u"/r/orders.rpt"_qs, u"MS Excel"_qs, {u"500"_qs, QVariant(), u""_qs}},
                     {0, 0, u"2>regions"_qs, u"/r/regions.rpt"_qs, u"MS Excel"_qs, {}}};
        return p;
    }

private slots:
    void init()
    {
        folder = std::make_unique<ProgramFolder>();
        qputenv("QUILLBAY_HOME", folder->dir.path().toUtf8());
        qb::resetContext();
        // g_ConnStr is global and would otherwise still hold the previous test's connection
        // string, so it is built again after the home folder has changed.
        qb::g_ConnStr = qb::BuildConnStr();
    }
    void cleanup() { folder.reset(); }

    void aPackageReadsBackAsItWasWritten()
    {
        qb::Package written = sample();
        const qint64 id = qb::PackageStore().insert(written);
        // insert hands back the package id only. The detail ids are read from the table in
        // insertion order and copied into the expected package, since the zeros from sample()
        // would not match what was stored.
        const QStringList details = folder->rows(u"SELECT DetailID FROM ReportBatchDtls ORDER BY DetailID"_qs);
        QCOMPARE(details.size(), 2);
        written.id = id;
        for (int i = 0; i < 2; ++i) {
            written.reports[i].packageId = id;
            written.reports[i].detailId = details[i].toLongLong();
        }
        QCOMPARE(qb::PackageStore().find(id), written);
        // The name was stored as "Month end", so this lookup also shows that case is ignored.
        QCOMPARE(qb::PackageStore().findByName(u"MONTH END"_qs), written);
        QCOMPARE(qb::PackageStore().findReport(written.reports[1].detailId), written.reports[1]);
        QCOMPARE(qb::PackageStore().reportsOf(id), written.reports);
        // Without reads the package but leaves its reports list empty, even though two reports are
        // stored.
        QVERIFY(qb::PackageStore().find(id, qb::PackageStore::Reports::Without)->reports.isEmpty());
        QCOMPARE(qb::PackageStore().all().size(), 1);
        // Dates are stored as yyyy-MM-dd, the time as HH:mm and the mail flag as T or F.
        // ClientName becomes NONE although the sample sets no client.
        QCOMPARE(folder->rows(u"SELECT ClientName, StartDate, EndDate, NextRunDate, RunTime, MailBatch, Recipients "
                              "FROM ReportBatch"_qs),
                 QStringList{u"NONE|2024-03-05|3000-12-31|2024-03-05|18:30|F|N/A"_qs});
        // The NULL value stays NULL; the empty text stays the empty text.
        QCOMPARE(folder->rows(u"SELECT ParValue IS NULL, ParValue FROM ReportBatchPar ORDER BY ParID"_qs),
                 (QStringList{u"0|500"_qs, u"1|"_qs, u"0|"_qs}));
        // An unknown id gives an empty optional, not an error, so callers must test the result
        // before using it.
        QVERIFY(!qb::PackageStore().find(id + 1));
        QVERIFY(!qb::PackageStore().findReport(999));
    }

    // The report starts with three stored values and gets two. Reading back exactly "1" and "2"
    // shows that the old rows went, since a leftover would make the list longer. The new rows
    // carry the package's id in ReportID.
    void valuesAreReplacedTogether()
    {
        const qint64 id = qb::PackageStore().insert(sample());
        qb::Package::Report report = qb::PackageStore().find(id)->reports.first();
        report.values = {u"1"_qs, u"2"_qs};
        qb::PackageStore().setValues(report);
        QCOMPARE(qb::PackageStore().findReport(report.detailId)->values, (QList<QVariant>{u"1"_qs, u"2"_qs}));
        QCOMPARE(folder->rows(u"SELECT DISTINCT ReportID FROM ReportBatchPar"_qs), QStringList{QString::number(id)});
    }

    // The desk window's remove takes an emptied package with its last report; the history
    // window's leaves the package.
    void removingReports_data()
    {
        QTest::addColumn<bool>("removeEmpty");
        QTest::addColumn<int>("packagesLeft");
        QTest::newRow("desk window") << true << 0;
        QTest::newRow("history window") << false << 1;
    }
    void removingReports()
    {
        QFETCH(bool, removeEmpty);
        QFETCH(int, packagesLeft);
        const auto mode = removeEmpty ? qb::PackageStore::EmptyPackage::Remove : qb::PackageStore::EmptyPackage::Keep;
        const qint64 id = qb::PackageStore().insert(sample());
        // A copy taken before the first removal, because the detail ids are still needed once the
        // rows are gone.
        const qb::Package stored = *qb::PackageStore().find(id);
        const auto first = qb::PackageStore().removeReport(stored.reports[0].detailId, mode);
        QVERIFY(first);
        QCOMPARE(first->packageId, id);
        // remaining counts the reports left in the package after the removal: 1, then 0. At 0 the
        // mode decides whether the package row goes too.
        QCOMPARE(first->remaining, 1);
        QCOMPARE(qb::PackageStore().find(id)->reports.size(), 1);
        QCOMPARE(qb::PackageStore().removeReport(stored.reports[1].detailId, mode)->remaining, 0);
        QCOMPARE(int(qb::PackageStore().all().size()), packagesLeft);
        QVERIFY(folder->rows(u"SELECT * FROM ReportBatchDtls"_qs).isEmpty());
        QVERIFY(folder->rows(u"SELECT * FROM ReportBatchPar"_qs).isEmpty());
        // Removing the same report a second time gives an empty result and does not fail.
        QVERIFY(!qb::PackageStore().removeReport(stored.reports[1].detailId, mode));
    }

    void removeKeepsTheRunHistory()
    {
        const qint64 kept = qb::PackageStore().insert(sample());
        // Both packages come from the same sample and so share a name; the store accepts that, and
        // remove goes by id.
        const qint64 gone = qb::PackageStore().insert(sample());
        const QDateTime at(QDate(2024, 3, 5), QTime(18, 30));
        qb::PackageStore().recordRun(gone, qb::StoredDate(QDate(2024, 3, 5)), QDate(2024, 6, 5), at);
        qb::PackageStore().remove(gone);
        QCOMPARE(qb::PackageStore().all().size(), 1);
        QCOMPARE(qb::PackageStore().all().first().id, kept);
        QCOMPARE(folder->rows(u"SELECT DISTINCT ReportID FROM ReportBatchDtls"_qs), QStringList{QString::number(kept)});
        // The history row still names the removed package's id, though no package with that id is
        // left.
        QCOMPARE(folder->rows(u"SELECT ReportID, Success FROM ReportBatchHstry"_qs),
                 QStringList{QString::number(gone) + u"|T"_qs});
    }

    // A run moves NextRunDate on from the date it was made for only; a run at once leaves it.
    void recordingRuns()
    {
        const qint64 id = qb::PackageStore().insert(sample());
        const QDateTime at(QDate(2024, 3, 5), QTime(18, 30));
        // The second argument is the date the run was made for and the third the next date;
        // nullopt there means a run at once, which adds a history row and moves nothing.
        qb::PackageStore().recordRun(id, qb::StoredDate(QDate(2024, 3, 5)), std::nullopt, at);
        QCOMPARE(qb::PackageStore().find(id)->nextRun.text(), u"2024-03-05"_qs);
        // The run was made for 2024-01-01 but the package now stands at 2024-03-05, so 2024-04-01
        // is not written. A late record therefore can't overwrite a date changed in the meantime.
        // The next call names 2024-03-05, matches, and moves it to 2024-06-05.
        qb::PackageStore().recordRun(id, qb::StoredDate(QDate(2024, 1, 1)), QDate(2024, 4, 1), at);
        QCOMPARE(qb::PackageStore().find(id)->nextRun.text(), u"2024-03-05"_qs);
        qb::PackageStore().recordRun(id, qb::StoredDate(QDate(2024, 3, 5)), QDate(2024, 6, 5), at);
        QCOMPARE(qb::PackageStore().find(id)->nextRun.text(), u"2024-06-05"_qs);
        // A failure with no package to name is recorded with an empty ReportID, and its row has F
        // and the message.
        qb::PackageStore().recordFailure(QString(), at, u"no database"_qs);
        QCOMPARE(folder->rows(u"SELECT ReportID, LastRun, Success, ErrMsg FROM ReportBatchHstry ORDER BY HistoryID"_qs),
                 (QStringList{QStringLiteral("%1|2024-03-05,18:30:00|T|").arg(id),
                              QStringLiteral("%1|2024-03-05,18:30:00|T|").arg(id),
                              QStringLiteral("%1|2024-03-05,18:30:00|T|").arg(id),
                              u"|2024-03-05,18:30:00|F|no database"_qs}));
    }
};

QTEST_GUILESS_MAIN(PackageStoreTest)
#include "tst_packagestore.moc"
