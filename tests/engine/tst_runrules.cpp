/*
 * Checks the rules that decide when a schedule or package runs next, whether it is due now, which
 * format a name stands for and which file an export goes to. Dates, clock readings and folders are
 * passed in as arguments, so the expected results are fixed and no test depends on another. A slot
 * whose name ends in _data fills a table, and the slot of the same name without that ending runs
 * once per row, fetching the columns by name. Only the file names of one package run carry state,
 * in an object that remembers the names it has given out.
 */
#include "engine/duetest.h"
#include "engine/exportformats.h"
#include "engine/htmlfilename.h"
#include "engine/packageexportname.h"
#include "engine/packagefrequencies.h"
#include "engine/schedulefrequencies.h"

#include <QDir>
#include <QtTest>

using namespace qb;

namespace {
// A text that does not parse gives an invalid date and no error, so a slip in a table shows up
// only as a failed comparison.
QDate d(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
// The text carries no offset, so it is read as local time.
QDateTime at(const char *iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }
} // namespace

class RunRulesTest : public QObject
{
    Q_OBJECT
private slots:
    // The next date is worked out from the stored date alone, never from today. A schedule that
    // has fallen behind therefore moves on by one step of its frequency, not straight to the
    // present.
    void scheduleNextRun_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QDate>("next");
        // 2024 is a leap year, so the day after 28 February is the 29th and not 1 March.
        QTest::newRow("daily") << "Daily" << d("2024-02-28") << d("2024-02-29");
        QTest::newRow("weekly over the year end") << "Weekly" << d("2024-12-28") << d("2025-01-04");
        // One month on from 31 January would be 31 February, so the day is cut back to the last
        // one the month has.
        QTest::newRow("monthly from 31 January") << "Monthly" << d("2024-01-31") << d("2024-02-29");
        // The cut-back day sticks: only 29 February is stored by now, so March gets the 29th and
        // the original 31st is not restored.
        QTest::newRow("monthly from the moved date") << "Monthly" << d("2024-02-29") << d("2024-03-29");
        QTest::newRow("monthly in a common year") << "Monthly" << d("2023-01-31") << d("2023-02-28");
        // 8 March 2024 is a Friday, so the next weekday is three days on, Monday the 11th. The
        // Saturday row below reaches the same Monday in two.
        QTest::newRow("weekdays from a Friday") << "Weekdays" << d("2024-03-08") << d("2024-03-11");
        QTest::newRow("weekdays from a Saturday") << "Weekdays" << d("2024-03-09") << d("2024-03-11");
        QTest::newRow("weekdays midweek") << "Weekdays" << d("2024-03-05") << d("2024-03-06");
        // Sunday the 10th goes six days on to Saturday the 16th, while a Saturday goes just one
        // day on to its Sunday. Both days of a weekend are run days.
        QTest::newRow("weekends from a Sunday") << "Weekends" << d("2024-03-10") << d("2024-03-16");
        QTest::newRow("weekends from a Saturday") << "Weekends" << d("2024-03-09") << d("2024-03-10");
        QTest::newRow("weekends from a Wednesday") << "Weekends" << d("2024-03-06") << d("2024-03-09");
        // No rule: one day on, so the date stays readable and the schedule keeps moving.
        QTest::newRow("empty frequency") << "" << d("2024-03-08") << d("2024-03-09");
        // Words are matched with their letter case. "monthly" has no rule, so 31 January moves one
        // day to 1 February and not to 29 February.
        QTest::newRow("other letter case") << "monthly" << d("2024-01-31") << d("2024-02-01");
        // This word is a rule for packages only; the two sets of frequencies are separate and a
        // schedule treats it as unknown.
        QTest::newRow("package word") << "Quartely" << d("2024-01-31") << d("2024-02-01");
    }
    void scheduleNextRun()
    {
        QFETCH(QString, frequency);
        QFETCH(QDate, stored);
        QFETCH(QDate, next);
        QCOMPARE(ScheduleFrequencies::nextRun(frequency, stored), next);
    }

    // Packages share the words Daily, Weekly and Monthly with schedules, but not the meaning of
    // Monthly nor the fallback. Monthly goes to the first Monday of the following month, and a
    // word without a rule moves one calendar month on instead of one day.
    void packageNextRun_data()
    {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<QDate>("next");
        QTest::newRow("daily") << "Daily" << d("2003-12-31") << d("2004-01-01");
        QTest::newRow("weekly") << "Weekly" << d("2003-02-25") << d("2003-03-04");
        // 1 February 2003 is a Saturday, so the first Monday is the 3rd. The day of the stored
        // date plays no part: the row from 31 January gives the same result.
        QTest::newRow("monthly mid-month") << "Monthly" << d("2003-01-15") << d("2003-02-03");
        // The first of the month counts when it is itself a Monday; the search must not begin at
        // the 2nd.
        QTest::newRow("monthly onto a Monday first") << "Monthly" << d("2003-08-31") << d("2003-09-01");
        QTest::newRow("monthly from 31 January") << "Monthly" << d("2003-01-31") << d("2003-02-03");
        // With the first on a Sunday the Monday is the very next day, the 2nd.
        QTest::newRow("monthly first is a Sunday") << "Monthly" << d("2003-05-20") << d("2003-06-02");
        QTest::newRow("monthly over the year end") << "Monthly" << d("2003-12-10") << d("2004-01-05");
        // Three months on from 30 November would be 30 February, cut back to the 29th in the leap
        // year 2004. The spelling in the table is the one that is matched, so correcting it in the
        // code would change the dates of stored packages.
        QTest::newRow("quartely into a leap February") << "Quartely" << d("2003-11-30") << d("2004-02-29");
        QTest::newRow("quarterly spelt right is no rule") << "Quarterly" << d("2003-11-30") << d("2003-12-30");
        // The fallback is a plain month with the day cut back, 31 January to 28 February, not the
        // first Monday that Monthly would give (3 February).
        QTest::newRow("other value: one month") << "Yearly" << d("2003-01-31") << d("2003-02-28");
        QTest::newRow("empty value: one month") << "" << d("2003-03-15") << d("2003-04-15");
        // Letter case counts here too: "daily" is unknown and moves a whole month on.
        QTest::newRow("other letter case") << "daily" << d("2003-03-15") << d("2003-04-15");
    }
    void packageNextRun()
    {
        QFETCH(QString, frequency);
        QFETCH(QDate, stored);
        QFETCH(QDate, next);
        QCOMPARE(PackageFrequencies::nextRun(frequency, stored), next);
    }

    // Several names lead to one group, and the group alone fixes the format number and the
    // extension. A new name therefore belongs in a group and must not bring its own number.
    void exportFormats_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("formatType");
        QTest::addColumn<QString>("extension");
        QTest::newRow("Acrobat Format (PDF)") << "Acrobat Format (PDF)" << 31 << "pdf";
        QTest::newRow("PDF") << "PDF" << 31 << "pdf";
        QTest::newRow("Acrobat") << "Acrobat" << 31 << "pdf";
        QTest::newRow("Rich Text") << "Rich Text" << 35 << "rtf";
        QTest::newRow("RTF") << "RTF" << 35 << "rtf";
        QTest::newRow("MS Excel") << "MS Excel" << 27 << "xls";
        QTest::newRow("Excel") << "Excel" << 27 << "xls";
        QTest::newRow("DHTML") << "DHTML" << 32 << "htm";
        QTest::newRow("HTML") << "HTML" << 32 << "htm";
        QTest::newRow("MS Word") << "MS Word" << 14 << "doc";
        QTest::newRow("WinWord") << "WinWord" << 14 << "doc";
        // From here on nothing matches: names are compared whole, with their letter case and
        // blanks, and a near miss yields no format instead of a guess.
        QTest::newRow("lower case pdf") << "pdf" << 0 << "";
        QTest::newRow("Adobe PDF") << "Adobe PDF" << 0 << "";
        QTest::newRow("trailing blank") << "PDF " << 0 << "";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void exportFormats()
    {
        QFETCH(QString, name);
        QFETCH(int, formatType);
        QFETCH(QString, extension);
        const auto group = ExportFormats::groupOf(name);
        QCOMPARE(ExportFormats::formatType(group), formatType);
        QCOMPARE(ExportFormats::extension(group), extension);
        // This holds in both directions: an unknown name has format number 0, and no known group
        // may use 0.
        QCOMPARE(group == ExportFormats::Group::None, formatType == 0);
    }

    // The name is the title without its blanks, then the full hours counted from midnight of 1
    // January 2002. For 2 January at 13:20 that is 24 + 13 = 37.
    void htmlFileName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("example") << "Sales by Region" << at("2002-01-02T13:20:00") << "SalesbyRegion37.htm";
        // Minutes and seconds are dropped, not rounded, so one second before 01:00 is still hour
        // 0.
        QTest::newRow("first hour") << "R" << at("2002-01-01T00:59:59") << "R0.htm";
        QTest::newRow("empty title") << "" << at("2002-01-02T13:20:00") << "37.htm";
        // The count is calendar days times 24 plus the hour of the day: 8099 * 24 + 9 = 194385, so
        // the file is AB194385.htm.
        QTest::newRow("later year") << "A B" << at("2024-03-05T09:00:00")
                                    << QStringLiteral("AB%1.htm").arg(QDate(2002, 1, 1).daysTo(QDate(2024, 3, 5)) * 24 + 9);
        // Path separators, colons and control characters turn into underscores, whereas blanks
        // vanish. The dots of a title stay, because without a separator they can no longer name a
        // parent folder.
        QTest::newRow("slash") << "Sales/Audit" << at("2002-01-02T13:20:00") << "Sales_Audit37.htm";
        QTest::newRow("climbing out") << "../../etc/passwd" << at("2002-01-02T13:20:00") << ".._.._etc_passwd37.htm";
        QTest::newRow("backslash and colon") << "C:\\Temp\\x" << at("2002-01-02T13:20:00") << "C__Temp_x37.htm";
        // The hour number is joined on before the extension, so a title of two dots still ends up
        // as an ordinary file name.
        QTest::newRow("only dots") << ".." << at("2002-01-02T13:20:00") << "..37.htm";
        QTest::newRow("control character") << "a\nb" << at("2002-01-02T13:20:00") << "a_b37.htm";
    }
    void htmlFileName()
    {
        QFETCH(QString, title);
        QFETCH(QDateTime, now);
        QFETCH(QString, fileName);
        const QString programDir = QStringLiteral("/opt/quillbay");
        const QString path = HtmlFileName::make(programDir, title, now);
        // The explicit QString gives QCOMPARE the same type on both sides even when + yields a
        // string builder.
        QCOMPARE(path, QString(programDir + QStringLiteral("/output/") + fileName));
        const QFileInfo info(path);
        // cleanPath resolves any ".." in the folder part, so a title that had climbed out of
        // output would show here as another folder.
        QCOMPARE(QDir::cleanPath(info.absolutePath()), QStringLiteral("/opt/quillbay/output"));
    }

    // A title is a number, a ">" and a name. Most formats use just the part between the first and
    // second ">", blanks kept; the HTML formats use the whole title with ">" and blanks taken out,
    // so their number stays in the name.
    void packageExportName_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        const QString t = QStringLiteral("3>Sales Summary");
        QTest::newRow("pdf") << "Acrobat Format (PDF)" << t << "/out/Sales Summary.pdf";
        QTest::newRow("PDF") << "PDF" << t << "/out/Sales Summary.pdf";
        QTest::newRow("rtf") << "Rich Text" << t << "/out/Sales Summary.rtf";
        QTest::newRow("excel") << "MS Excel" << t << "/out/Sales Summary.xls";
        QTest::newRow("html") << "HTML" << t << "/out/3SalesSummary.htm";
        QTest::newRow("dhtml") << "DHTML" << t << "/out/3SalesSummary.htm";
        QTest::newRow("word") << "MS Word" << t << "/out/Sales Summary.doc";
        QTest::newRow("WinWord") << "WinWord" << t << "/out/Sales Summary.doc";
        // An unknown format yields an empty path, which tells the caller that there is nothing to
        // export to.
        QTest::newRow("no format") << "Adobe PDF" << t << "";
        QTest::newRow("title without >") << "PDF" << "Sales" << "/out/Sales.pdf";
        // Only "a" is left of "12>a>b"; a second ">" cuts off the rest.
        QTest::newRow("second > ends the name") << "PDF" << "12>a>b" << "/out/a.pdf";
        QTest::newRow("two-digit number") << "HTML" << "12>Q1 > Q2" << "/out/12Q1Q2.htm";
        // A title is the package wizard's text: whatever it holds, the file lands in the destination.
        QTest::newRow("climbing out") << "PDF" << "1>../../x" << "/out/.._.._x.pdf";
        QTest::newRow("climbing out, html") << "HTML" << "1>../../x" << "/out/1.._.._x.htm";
        // The leading slash becomes an underscore like the others, so the name cannot replace the
        // destination as an absolute path would.
        QTest::newRow("absolute name") << "MS Excel" << "2>/etc/cron.d/x" << "/out/_etc_cron.d_x.xls";
        QTest::newRow("backslash and colon") << "Rich Text" << "3>C:\\Temp\\x" << "/out/C__Temp_x.rtf";
        // The two dots of the name meet the dot of the extension, which gives one file called
        // "...doc" and no step upwards.
        QTest::newRow("only dots") << "MS Word" << "4>.." << "/out/...doc";
        QTest::newRow("control character") << "HTML" << "5>a\nb" << "/out/5a_b.htm";
        QTest::newRow("no name") << "PDF" << "6>" << "/out/.pdf";
    }
    void packageExportName()
    {
        QFETCH(QString, format);
        QFETCH(QString, title);
        QFETCH(QString, path);
        const QString made = PackageExportName::make(format, QStringLiteral("/out/"), title);
        QCOMPARE(made, path);
        // The empty path of an unknown format has no folder to compare.
        if (!made.isEmpty())
            QCOMPARE(QDir::cleanPath(QFileInfo(made).absolutePath()), QStringLiteral("/out"));
    }

    // The files of one run: the plain name for the first and every name nobody took before;
    // a taken one gets its title's number, or the first free " (n)".
    void packageExportNamesOfOneRun_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QStringList>("titles"); // "format|title"
        QTest::addColumn<QStringList>("files");
        QTest::newRow("one report twice") << "/out/" << QStringList{"PDF|1>Sales", "PDF|2>Sales"}
                                          << QStringList{"/out/Sales.pdf", "/out/Sales (2).pdf"};
        // A destination without its closing slash gets one; otherwise the name would run into the
        // folder's, as in /x/oa.pdf.
        QTest::newRow("no final /") << "/x/o" << QStringList{"PDF|1>a", "HTML|2>a"}
                                    << QStringList{"/x/o/a.pdf", "/x/o/2a.htm"};
        // The number in brackets is the title's own, here 4 and 7, and not a count of how often
        // the name came up.
        QTest::newRow("three times, numbers with gaps")
            << "/out/" << QStringList{"MS Excel|1>Sales", "MS Excel|4>Sales", "MS Excel|7>Sales"}
            << QStringList{"/out/Sales.xls", "/out/Sales (4).xls", "/out/Sales (7).xls"};
        // Names that differ only in letter case count as the same file, as they would on a file
        // system that ignores case. The second keeps its own spelling.
        QTest::newRow("names differing in letter case")
            << "/out/" << QStringList{"PDF|1>Sales", "PDF|2>SALES"} << QStringList{"/out/Sales.pdf", "/out/SALES (2).pdf"};
        // The extension is part of what is compared, so equal names of different formats both stay
        // plain.
        QTest::newRow("other formats do not collide")
            << "/out/" << QStringList{"PDF|1>Sales", "MS Word|2>Sales"} << QStringList{"/out/Sales.pdf", "/out/Sales.doc"};
        // The second file takes the title's number 1. For the third, (1) is taken as well, so the
        // first free number, 2, is used.
        QTest::newRow("one title twice, by hand")
            << "/out/" << QStringList{"PDF|1>Sales", "PDF|1>Sales", "PDF|1>Sales"}
            << QStringList{"/out/Sales.pdf", "/out/Sales (1).pdf", "/out/Sales (2).pdf"};
        // Both titles shrink to 3Q1. The title's number is already in an HTML name, so the second
        // gets (2) and not (3).
        QTest::newRow("html title twice") << "/out/" << QStringList{"HTML|3>Q 1", "HTML|3>Q1"}
                                          << QStringList{"/out/3Q1.htm", "/out/3Q1 (2).htm"};
        // The name made up for the second title is remembered like a plain one. The third title
        // asks for "Sales (2)" itself, finds it taken and adds its own number 3.
        QTest::newRow("a later plain name taken by an earlier one")
            << "/out/" << QStringList{"PDF|1>Sales", "PDF|2>Sales", "PDF|3>Sales (2)"}
            << QStringList{"/out/Sales.pdf", "/out/Sales (2).pdf", "/out/Sales (2) (3).pdf"};
        QTest::newRow("title without a number")
            << "/out/" << QStringList{"PDF|Sales", "PDF|Sales"} << QStringList{"/out/Sales.pdf", "/out/Sales (2).pdf"};
        // A title whose format is unknown must not reserve "Sales", or the next one would be
        // numbered although no such file exists.
        QTest::newRow("no format takes no name")
            << "/out/" << QStringList{"pdf|1>Sales", "PDF|2>Sales"} << QStringList{"", "/out/Sales.pdf"};
    }
    void packageExportNamesOfOneRun()
    {
        QFETCH(QString, destination);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, files);
        // One object serves all titles of a row, in order, since the outcome depends on the names
        // given out before. A fresh one per row starts with none taken.
        PackageExportName names(destination);
        QStringList made;
        // The title is all that follows the first bar, so it could hold a bar itself.
        for (const QString &t : titles)
            made << names.next(t.section(u'|', 0, 0), t.section(u'|', 1));
        QCOMPARE(made, files);
    }

    // Date and time go in as the texts a row stores. A run is due when its date is today or
    // earlier and, separately, its time of day has been reached.
    void dueTest_data()
    {
        QTest::addColumn<QString>("nextRun");
        QTest::addColumn<QString>("runAt");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("result");
        // As plain ints the results can be a table column without declaring the enum to Qt's
        // meta-type system.
        const int due = int(DueTest::Result::Due);
        const int notDue = int(DueTest::Result::NotDue);
        const int unreadable = int(DueTest::Result::Unreadable);
        QTest::newRow("run time one minute ahead") << "2024-03-05" << "10:01" << at("2024-03-05T10:00:00") << notDue;
        QTest::newRow("after that minute") << "2024-03-05" << "10:01" << at("2024-03-05T10:01:00") << due;
        // An overdue date alone is not enough: at 08:00 the time 09:00 has not come yet today, so
        // yesterday's run waits another hour.
        QTest::newRow("yesterday 09:00 checked at 08:00") << "2024-03-04" << "09:00" << at("2024-03-05T08:00:00") << notDue;
        QTest::newRow("yesterday 09:00 checked at 09:00:30") << "2024-03-04" << "09:00" << at("2024-03-05T09:00:30") << due;
        // The time 00:00 has long passed at 23:59, but the date has not come.
        QTest::newRow("tomorrow") << "2024-03-06" << "00:00" << at("2024-03-05T23:59:00") << notDue;
        QTest::newRow("midnight run") << "2024-03-05" << "00:00" << at("2024-03-05T00:00:00") << due;
        QTest::newRow("one-digit hour") << "2024-03-05" << "9:05" << at("2024-03-05T09:06:00") << due;
        QTest::newRow("empty date") << "" << "09:00" << at("2024-03-05T10:00:00") << unreadable;
        QTest::newRow("date in another form") << "03/05/2024" << "09:00" << at("2024-03-05T10:00:00") << unreadable;
        QTest::newRow("time not a time") << "2024-03-05" << "9am" << at("2024-03-05T10:00:00") << unreadable;
        QTest::newRow("time 25:00") << "2024-03-05" << "25:00" << at("2024-03-05T10:00:00") << unreadable;
        QTest::newRow("no such day") << "2024-02-30"
                                     << "09:00" << at("2024-03-05T10:00:00") << unreadable;
        // QDate knows no year 0, so this text has the right form and is still no date.
        QTest::newRow("year 0") << "0000-01-01"
                                << "09:00" << at("2024-03-05T10:00:00") << unreadable;
        // 24:00 is not taken as the midnight that ends the day.
        QTest::newRow("time 24:00") << "2024-03-05"
                                    << "24:00" << at("2024-03-05T10:00:00") << unreadable;
        QTest::newRow("blanks around") << " 2024-03-05 "
                                       << " 09:00 " << at("2024-03-05T10:00:00") << due;
        // Seconds count when they are given: ten seconds are still missing here.
        QTest::newRow("with seconds") << "2024-03-05"
                                      << "09:00:30" << at("2024-03-05T09:00:20") << notDue;
    }

    // The stored forms are read by hand; what they give is what the general parser gives.
    void storedFormsReadAsTheGeneralParserReadsThem_data()
    {
        // The texts lie at the edges of the stored forms: leap days, month ends, the first and
        // last years, letters in place of digits and wrong separators.
        QTest::addColumn<QString>("text");
        for (const char *text : {"2024-03-05", "2024-02-29", "2023-02-29", "2024-04-31", "2024-13-01", "2024-00-10",
                                 "0000-01-01", "0001-01-01", "9999-12-31", "2024-1a-01", "2024-03+05", "2024/03/05"})
            QTest::newRow(text) << QString::fromLatin1(text);
        for (const char *text : {"00:00", "09:05", "23:59", "24:00", "12:60", "9a:00", "99:99", "09.05"})
            QTest::newRow(text) << QString::fromLatin1(text);
    }
    void storedFormsReadAsTheGeneralParserReadsThem()
    {
        // Each text goes to both readers, so dates are tried as times and the other way round.
        // Where neither side can read it, both results are invalid and compare equal.
        QFETCH(QString, text);
        QCOMPARE(DueTest::readDate(text), QDate::fromString(text, QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(DueTest::readTime(text), QTime::fromString(text, QStringLiteral("H:mm")));
    }
    void dueTest()
    {
        QFETCH(QString, nextRun);
        QFETCH(QString, runAt);
        QFETCH(QDateTime, now);
        QFETCH(int, result);
        QCOMPARE(int(DueTest::test(nextRun, runAt, now)), result);
    }
};

// No window is needed, so the tests run without a display.
QTEST_GUILESS_MAIN(RunRulesTest)
#include "tst_runrules.moc"
