/*
 * Tests the export sinks on their own, fed with the hand-made report of salesfixture. A typical
 * test creates a sink for a format code, feeds it, reads the file back with an outside tool and
 * compares the rows with those worked out from the fixture. Other tests cover what must be left
 * behind, or not, when an export is abandoned, has no folder to go to, has an unknown format or
 * fails in the mailer. Mail goes to a recording mailer, which is either installed for the whole
 * process or handed straight to the sink.
 */
#include "readers.h"
#include "salesfixture.h"

#include "report/export/exporterror.h"
#include "report/export/exportmailer.h"
#include "report/exportsinks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace qb::report;

namespace {

const QString htmlRowsScript = QStringLiteral("/tests/report/export/htmlrows.py");

// What a reader shows for the fixture's rows: the label first, then each non-empty cell. Readers
// of the spreadsheet see values rather than the report's texts.
QList<QStringList> expectedRows(bool spreadsheetValues, bool asciiOnly)
{
    QList<QStringList> out;
    for (const LayoutRow& r : salesfixture::rows()) {
        QStringList t;
        if (!r.label.isEmpty())
            t << r.label;
        for (const LayoutCell& c : r.cells) {
            // Empty cells are dropped because the readers give only the texts they find. A group
            // header shrinks to its label, and North's footer becomes "Total North", "13",
            // "882.74".
            if (c.text.isEmpty())
                continue;
            QString s = c.text;
            if (spreadsheetValues) {
                // Up to 15 significant digits without grouping or padding: the text "1,234.50" is
                // expected as "1234.5". Quantities are whole numbers, not doubles, and keep their
                // text.
                if (c.value.typeId() == QMetaType::Double)
                    s = QString::number(c.value.toDouble(), 'g', 15);
                else if (c.value.typeId() == QMetaType::QDate)
                    s = readers::spreadsheetDay(c.value.toDate()); // the column has a date format
            }
            // One question mark for each QChar, so "Müller & Søn €" becomes "M?ller & S?n ?".
            if (asciiOnly)
                for (QChar& ch : s)
                    if (ch.unicode() > 0x7F)
                        ch = '?';
            t << s;
        }
        out << t;
    }
    return out;
}

// Tells the titles, headings and page lines from the data. The match is by text alone, so a
// customer in the fixture whose name starts with "Page " would be dropped from the rows read back.
bool isPageFurniture(const QString& line)
{
    static const QStringList furniture = {"Sales by Region - printed 2024-07-01", "Sales by Region",
                                          "Orders of the first half year, by region"};
    const QString l = line.trimmed();
    // The headings may be any number of blanks apart, which covers both a reader's own spacing and
    // the two blanks that withoutFurniture() joins fields with.
    return l.isEmpty() || furniture.contains(l) || l.startsWith("Page ")
           || QRegularExpression("^Customer\\s+Order date\\s+Quantity\\s+Amount$").match(l).hasMatch();
}

// The readers' lines without the furniture of the pages.
QList<QStringList> withoutFurniture(const QList<QStringList>& lines)
{
    QList<QStringList> rows;
    for (const QStringList& fields : lines)
        if (!isPageFurniture(fields.join("  ")))
            rows << fields;
    return rows;
}

QList<QStringList> pdfRows(const QString& path)
{
    return withoutFurniture(readers::pdfLines(path));
}

QList<QStringList> rtfRows(const QString& path)
{
    return withoutFurniture(readers::rtfLines(path));
}

QList<QStringList> xlsRows(const QString& path)
{
    return withoutFurniture(readers::xlsLines(path));
}

// The first field of a line is the row's class and is taken off before the row is kept. When
// classes is given, it gets one entry for each row returned, in the same order; it is added to,
// not cleared.
QList<QStringList> htmlRows(const QString& path, QStringList* classes = nullptr)
{
    QList<QStringList> rows;
    for (QStringList fields : readers::htmlLines(path)) {
        const QString kind = fields.takeFirst();
        // The rows found so far are given up for this single one, so the caller's comparison fails
        // and prints the reader's message.
        if (kind == "not read")
            return {{kind, fields.join(' ')}};
        if (kind.isEmpty())
            continue; // the headings of a page
        if (classes)
            *classes << kind;
        rows << fields;
    }
    return rows;
}

// Keeps what it was asked to send. The content is read inside send(), because the tests expect the
// temporary file to be gone once the export is over.
class RecordingMailer : public ExportMailer
{
public:
    struct Sent
    {
        QString attachmentName, mailTo, subject, message;
        QByteArray content;
        QString filePath;
    };
    void send(const QString& filePath, const QString& attachmentName, const QString& mailToList,
              const QString& subject, const QString& message) override
    {
        QFile f(filePath);
        f.open(QIODevice::ReadOnly);
        sent.append({attachmentName, mailToList, subject, message, f.readAll(), filePath});
        // Thrown after the recording, so a test of the failure can still look up which file was to
        // be sent.
        if (fail) // as the mail component would: with an error type of its own
            throw std::runtime_error("The mail server refused the message.");
    }
    QList<Sent> sent;
    bool fail = false;
};

} // namespace

class TestExports : public QObject
{
    Q_OBJECT

private slots:
    void readBack_data();
    void readBack();
    void pdfPages();
    void pdfTextBeyondLatin();
    void htmlEscapesEveryValue();
    void emptyReport_data();
    void emptyReport();
    void missingFolder_data();
    void missingFolder();
    void abandonedExport_data();
    void abandonedExport();
    void unknownFormat();
    void mailedExport_data();
    void mailedExport();
    void mailedExportNames_data();
    void mailedExportNames();
    void mailFailureLeavesNothing();
    void mailWithoutMailer();

private:
    // Kept out of the private slots, since Qt Test would run it as a test of its own there. It is
    // called from the _data functions, which fill the table for the test of the same name.
    void formats();
};

// One row for each format code under test, with a file name to export to. Two codes share .xls,
// and the .doc file is read back as RTF.
void TestExports::formats()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("pdf") << 31 << "Sales.pdf";
    QTest::newRow("rtf") << 35 << "Sales.rtf";
    QTest::newRow("word") << 14 << "Sales.doc";
    QTest::newRow("excel") << 27 << "Sales.xls";
    QTest::newRow("excel data") << 29 << "Sales.xls";
    QTest::newRow("html") << 32 << "Sales.htm";
}

void TestExports::readBack_data()
{
    formats();
}

// Every format, read back by a reader of its own, holds exactly the rows in order, the group
// and total rows included.
void TestExports::readBack()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // The sink isn't kept, so it is gone at the end of this statement and the checks below see the
    // finished file.
    salesfixture::feed(*createExportSink(format, path));
    QVERIFY(QFile::exists(path));

    QList<QStringList> got;
    // PDF and HTML keep the report's own texts; the RTF and Excel branches below replace this.
    QList<QStringList> want = expectedRows(false, false);
    switch (format) {
    case 31: got = pdfRows(path); break;
    case 35:
    case 14:
        got = rtfRows(path);
        // unrtf's text output knows ASCII only; its HTML output shows the rest came through.
        want = expectedRows(false, true);
        QVERIFY(readers::run("unrtf", {"--html", path}).contains("M&uuml;ller &amp; S&oslash;n &euro;"));
        break;
    case 27:
    case 29: want = expectedRows(true, false); got = xlsRows(path); break;
    case 32: got = htmlRows(path); break;
    }
    QCOMPARE(got, want);
    // Nothing is left beside the export.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

void TestExports::pdfPages()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sales.pdf");
    salesfixture::feed(*createExportSink(31, path));
    QString text = readers::run("pdftotext", {"-layout", path, "-"});
    // The page may show "first" in the description with the single character for the fi ligature,
    // and the search for the plain text below would then miss it.
    text.replace(QChar(0xFB01), "fi");
    // pdftotext ends each page with a form feed, so three pages split into four parts, the last
    // one empty.
    QStringList pages = text.split('\f');
    if (pages.last().trimmed().isEmpty())
        pages.removeLast();
    // The fixture's 18 rows at 7 to a page.
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        const QString& page = pages.at(i);
        QVERIFY2(QRegularExpression("Customer\\s+Order date\\s+Quantity\\s+Amount").match(page).hasMatch(),
                 qPrintable(page));
        QVERIFY(page.contains("Sales by Region - printed 2024-07-01"));
        QVERIFY(page.contains(QString("Page %1 of 3").arg(i + 1)));
        // The description belongs to the first page only, while the headings, page header and page
        // footer repeat.
        QCOMPARE(page.contains("Orders of the first half year, by region"), i == 0);
    }
    const QString info = readers::run("pdfinfo", {path});
    QVERIFY2(QRegularExpression("Title:\\s+Sales by Region\n").match(info).hasMatch(),
             qPrintable(info));
    QVERIFY2(QRegularExpression("Creator:\\s+Quillbay\n").match(info).hasMatch(), qPrintable(info));
    const QString fonts = readers::run("pdffonts", {path});
    QVERIFY2(fonts.contains("DejaVuSans"), qPrintable(fonts));
    // The first two lines of pdffonts are its column names and a rule.
    for (const QString& line : fonts.split('\n').mid(2, -1))
        if (!line.trimmed().isEmpty())
            // Embedded, and as a subset: the readers' "emb" and "sub" columns.
            QVERIFY2(
                QRegularExpression("\\s+yes\\s+yes\\s+yes\\s+\\d+\\s+\\d+$").match(line).hasMatch(),
                qPrintable("font not embedded as a subset: " + line));
}

// Letters of other scripts take the general text layout and arrive as letters.
void TestExports::pdfTextBeyondLatin()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Scripts.pdf");
    // Only the rows are replaced; title, headings and page pieces still come from the fixture.
    // Each text stands alone in the first column.
    LayoutPage page;
    for (const QString& text : {QString("Ελλάδα"), QString("Привет"), QString("Crème brûlée"), QString("Größe €5")})
        page.rows.append({RowKind::Detail, {}, {salesfixture::textCell(text), {}, {}, {}}});
    salesfixture::feed(*createExportSink(31, path), salesfixture::header(), {page});
    const QString text = readers::run("pdftotext", {"-layout", path, "-"});
    for (const char* want : {"Ελλάδα", "Привет", "Crème brûlée", "Größe €5"})
        QVERIFY2(text.contains(QString::fromUtf8(want)), qPrintable(QString::fromUtf8(want) + " not in " + text));
}

// Puts markup where the fixture has none: the title, a heading, the page header and the page
// footer. The customers' names already bring a script tag and quotes.
void TestExports::htmlEscapesEveryValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sales.htm");
    LayoutHeader header = salesfixture::header();
    header.title = "<b>Sales</b> & \"more\"";
    header.columns[0].heading = "<i>Customer</i>";
    QList<LayoutPage> pages = salesfixture::pages();
    // The same markup goes into the page's own text and the header's pieces, so the check holds
    // whichever of the two the sink writes.
    pages[0].pageHeaderText = "<img src=x onerror=alert(2)>";
    header.pageHeaderPieces = QStringList{"<img src=x onerror=alert(2)>"};
    header.pageFooterPieces = QStringList{"<img src=y onerror=alert(3)>"};
    salesfixture::feed(*createExportSink(32, path), header, pages);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QVERIFY(!html.contains("<script>"));
    QVERIFY(!html.contains("<img"));
    QVERIFY(!html.contains("<b>Sales"));
    QVERIFY(!html.contains("<i>"));
    QVERIFY(html.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    QVERIFY(html.contains("<title>&lt;b&gt;Sales&lt;/b&gt; &amp; &quot;more&quot;</title>"));
    QStringList classes;
    // Escaping must not change what a reader sees: parsed again, the cells equal the original
    // texts. The altered heading doesn't show here, as htmlRows() skips heading lines.
    const QList<QStringList> rows = htmlRows(path, &classes);
    QCOMPARE(rows, expectedRows(false, false));
    // Three regions give three headers and three footers; with 11 details and one grand total that
    // makes the 18 rows.
    QCOMPARE(classes.count("group-header"), 3);
    QCOMPARE(classes.count("group-footer"), 3);
    QCOMPARE(classes.count("report-footer"), 1);
    QCOMPARE(classes.count("detail"), 11);
}

void TestExports::emptyReport_data()
{
    formats();
}

// A report without rows is still a valid file with its title and headings.
void TestExports::emptyReport()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // With no pages, feed() calls begin() and then end() at once, so the headings can come only
    // from the header.
    salesfixture::feed(*createExportSink(format, path), salesfixture::header(), {});
    QString text;
    switch (format) {
    case 31: text = readers::run("pdftotext", {"-layout", path, "-"}); break;
    case 35:
    case 14: text = readers::run("unrtf", {"--text", path}); break;
    case 27:
    case 29: text = readers::run("xls2csv", {path}); break;
    // QB_SOURCE_DIR must name the source tree, because the script's path is appended to it.
    case 32: text = readers::run("/usr/bin/python3", {qEnvironmentVariable("QB_SOURCE_DIR") + htmlRowsScript, path}); break;
    }
    QVERIFY2(text.contains("Customer") && text.contains("Amount"), qPrintable(text));
}

void TestExports::missingFolder_data()
{
    formats();
}

void TestExports::missingFolder()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString folder = dir.filePath("not here");
    try {
        // Creating the sink must already fail, before a report is run for nothing; reaching the
        // next line fails the test.
        auto sink = createExportSink(format, folder + "/" + fileName);
        QFAIL("no error for a missing folder");
    } catch (const ReportError& e) { // an ExportError is one of the engine's errors
        QCOMPARE(e.number(), int(ExportError::FolderMissing));
        QVERIFY2(e.description().contains(QDir::toNativeSeparators(folder)), qPrintable(e.description()));
    }
    // The missing folder must not be created on the way.
    QVERIFY(!QFileInfo::exists(folder));
}

void TestExports::abandonedExport_data()
{
    formats();
}

// An export that stops half way (the run failed) leaves no file under the final name, and an
// older file of that name stays as it was.
void TestExports::abandonedExport()
{
    QFETCH(int, format);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh-" + fileName);
    const QString older = dir.filePath(fileName);
    {
        // The block closes the file, so the old text is on disk before a sink is opened for the
        // same name.
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("yesterday's export");
    }
    for (const QString& path : {fresh, older}) {
        // Goes out of scope at the end of each round without end(), which is how an export is
        // abandoned.
        auto sink = createExportSink(format, path);
        sink->begin(salesfixture::header());
        sink->page(salesfixture::pages().first());
        // Checked while the sink is still open: even then nothing may stand under the final name.
        QVERIFY(!QFileInfo::exists(fresh));
    }
    QVERIFY(!QFileInfo::exists(fresh));
    QFile f(older);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("yesterday's export"));
    // Hidden files are listed too, so a leftover temporary file would show up beside the older
    // export.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

void TestExports::unknownFormat()
{
    QTemporaryDir dir;
    // 30 and 33 lie right beside the valid 31 and 32, so a check for a range of codes that is too
    // wide would be noticed.
    for (int code : {0, 1, 30, 33, 99}) {
        try {
            createExportSink(code, dir.filePath("x.out"));
            QFAIL("no error for an unknown format");
        } catch (const ExportError& e) {
            QCOMPARE(e.number(), int(ExportError::UnknownFormat));
            QVERIFY(e.description().contains(QString::number(code)));
        }
        RecordingMailer mailer;
        // A mailer is passed so that the lack of one can't be the reason for the error.
        QVERIFY_THROWS_EXCEPTION(ExportError, createMailExportSink(code, {}, &mailer));
    }
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestExports::mailedExport_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("attachment");
    // The opening bytes show the kind of content whatever the name says: the .doc attachment must
    // start like the .rtf one, and both Excel formats start alike.
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("pdf") << 31 << "Sales by Region.pdf" << QByteArray("%PDF-");
    QTest::newRow("rtf") << 35 << "Sales by Region.rtf" << QByteArray("{\\rtf1");
    QTest::newRow("word") << 14 << "Sales by Region.doc" << QByteArray("{\\rtf1");
    QTest::newRow("excel") << 27 << "Sales by Region.xls" << QByteArray::fromHex("D0CF11E0A1B11AE1");
    QTest::newRow("excel data") << 29 << "Sales by Region.xls" << QByteArray::fromHex("D0CF11E0A1B11AE1");
    QTest::newRow("html") << 32 << "Sales by Region.htm" << QByteArray("<!DOCTYPE html>");
}

// Destination 2: the export goes to the mailer as an attachment named after the title, with
// the recipients, subject and message, and its temporary file is gone afterwards.
void TestExports::mailedExport()
{
    QFETCH(int, format);
    QFETCH(QString, attachment);
    QFETCH(QByteArray, magic);
    RecordingMailer mailer;
    // The installed mailer is a pointer to a local object and must be taken out again before the
    // test returns. The checks wait until after that, because a failed one returns at once.
    installExportMailer(&mailer);
    {
        // No mailer is passed, so the sink has to use the installed one. The block ends the sink
        // before the test looks for leftover files.
        auto sink = createMailExportSink(format, {"ann@example.com;bob@example.com;", "Monthly sales", "See attached."});
        salesfixture::feed(*sink);
    }
    installExportMailer(nullptr);
    QCOMPARE(mailer.sent.size(), 1);
    const auto& sent = mailer.sent.first();
    QCOMPARE(sent.attachmentName, attachment);
    QCOMPARE(QFileInfo(sent.filePath).fileName(), attachment);
    QCOMPARE(sent.mailTo, "ann@example.com;bob@example.com;");
    QCOMPARE(sent.subject, "Monthly sales");
    QCOMPARE(sent.message, "See attached.");
    QVERIFY(sent.content.startsWith(magic));
    QVERIFY(!QFileInfo::exists(sent.filePath));
    // The attachment keeps its plain name because it lies in a temporary folder, and that folder
    // must go as well.
    QVERIFY(!QFileInfo::exists(QFileInfo(sent.filePath).absolutePath()));
}

void TestExports::mailedExportNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("attachment");
    QTest::newRow("plain") << "Sales Summary" << "Sales Summary.pdf";
    QTest::newRow("empty") << "" << "Report.pdf";
    QTest::newRow("blanks only") << "   " << "Report.pdf";
    // The expected name has an underscore for each slash and no leading dots: ".._.._etc_passwd"
    // loses its first two. The attachment therefore can't name a place outside its folder.
    QTest::newRow("folders in the title") << "../../etc/passwd" << "_.._etc_passwd.pdf";
    // Each reserved character turns into one underscore and blanks stay, so "C? *" ends as "C_ _".
    QTest::newRow("reserved characters") << "Q1/Q2: \"A\" <B> | C? *" << "Q1_Q2_ _A_ _B_ _ C_ _.pdf";
}

void TestExports::mailedExportNames()
{
    QFETCH(QString, title);
    QFETCH(QString, attachment);
    RecordingMailer mailer;
    LayoutHeader header = salesfixture::header();
    header.title = title;
    salesfixture::feed(*createMailExportSink(31, {"a@example.com", "s", "m"}, &mailer), header);
    QCOMPARE(mailer.sent.size(), 1);
    QCOMPARE(mailer.sent.first().attachmentName, attachment);
    // The temporary file carries the cleaned name too, not just the attachment.
    QCOMPARE(QFileInfo(mailer.sent.first().filePath).fileName(), attachment);
}

void TestExports::mailFailureLeavesNothing()
{
    RecordingMailer mailer;
    mailer.fail = true;
    try {
        salesfixture::feed(*createMailExportSink(27, {"a@example.com", "s", "m"}, &mailer));
        QFAIL("the mail failure was not reported");
    } catch (const ReportError& e) { // the engine's one error type, whatever the mailer threw
        QCOMPARE(e.number(), int(ExportError::MailFailed));
        QVERIFY2(e.description().contains("The mail server refused the message."), qPrintable(e.description()));
    }
    // One entry means that the mailer was called once and the failed send wasn't tried again.
    QCOMPARE(mailer.sent.size(), 1);
    QVERIFY(!QFileInfo::exists(mailer.sent.first().filePath));
    // Its folder goes too; the folder's name tells a later start whose it was.
    const QFileInfo folder(QFileInfo(mailer.sent.first().filePath).absolutePath());
    QVERIFY(!folder.exists());
    QVERIFY2(folder.fileName().startsWith(
                 QString("quillbay-export-%1-").arg(QCoreApplication::applicationPid())),
             qPrintable(folder.fileName()));
}

void TestExports::mailWithoutMailer()
{
    // Clears the process-wide mailer, so the result doesn't depend on which tests ran before.
    installExportMailer(nullptr);
    try {
        // The error must come when the sink is created, before any page is laid out.
        createMailExportSink(31, {"a@example.com", "s", "m"});
        QFAIL("no error without a mailer");
    } catch (const ExportError& e) {
        QCOMPARE(e.number(), int(ExportError::NoMailer));
    }
}

QTEST_MAIN(TestExports)
#include "tst_exports.moc"
