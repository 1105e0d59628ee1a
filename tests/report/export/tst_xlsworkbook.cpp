/*
 * Writes small reports through export sinks into temporary folders and checks the resulting files
 * in two ways. One way unpacks the compound file, splits its Workbook stream into records and
 * compares bytes at fixed offsets; the other runs xls2csv, a separate reader, and compares its
 * text output. The stream is read in two steps: the workbook-wide records come first and give
 * styles, fonts, formats and sheet offsets, and a sheet's cells then refer back to those by index.
 * A sink must receive begin, then its pages, then end before the file is read. Date serials and
 * date format translation are checked directly, without a file.
 */
#include "readers.h"
#include "salesfixture.h"

#include "report/export/exceldateformat.h"
#include "report/export/exporterror.h"
#include "report/export/xlsworkbookwriter.h"
#include "report/cellformatter.h"
#include "report/exportsinks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace qb::report;

namespace {

// Reads a compound file the long way, by its allocation tables, to check the structure that
// readers rely on; returns the named stream, or an empty array with the reason in error.
QByteArray readStream(const QByteArray& file, const QString& name, QString* error, quint32* fatSectorCount = nullptr)
{
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    // Sector numbers do not count the 512-byte header, so sector 0 starts at byte 512 and sector 3
    // at byte 2048.
    auto sector = [&](quint32 n) { return file.mid(512 + qsizetype(n) * 512, 512); };
    if (!file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")) || file.size() % 512 != 0) {
        *error = "not a compound file";
        return {};
    }
    // The header holds the number of allocation table sectors at byte 44. It bounds both loops
    // below, so unused slots are not taken for sector numbers.
    const quint32 fatSectors = u32(44);
    if (fatSectorCount)
        *fatSectorCount = fatSectors;
    QList<quint32> fatList;
    // The header has room for 109 of these sector numbers: 76 + 4 * 109 = 512, exactly its end.
    for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors; ++i)
        fatList << u32(76 + 4 * i);
    // Further numbers sit in a linked list of extra sectors, whose first sector is at byte 68 and
    // whose count is at byte 72. Each holds 127 numbers, and its last four bytes, at 508, name the
    // next one.
    quint32 difat = u32(68);
    for (quint32 d = 0; d < u32(72); ++d) {
        const QByteArray s = sector(difat);
        for (int i = 0; i < 127 && quint32(fatList.size()) < fatSectors; ++i)
            fatList << qFromLittleEndian<quint32>(s.constData() + 4 * i);
        difat = qFromLittleEndian<quint32>(s.constData() + 508);
    }
    QByteArray fatBytes;
    for (quint32 s : fatList)
        fatBytes += sector(s);
    // Entry s of the joined table names the sector that follows sector s. Entries take four bytes,
    // so one table sector covers 128 sectors.
    auto next = [&](quint32 s) { return qFromLittleEndian<quint32>(fatBytes.constData() + 4 * qsizetype(s)); };
    // The table also has entries for its own sectors, and the format reserves 0xFFFFFFFD for them.
    // Any other value would let a reader treat a table sector as free or as stream data.
    for (quint32 s : fatList)
        if (next(s) != 0xFFFFFFFD) {
            *error = "an allocation table sector is not marked as such";
            return {};
        }
    // Collects the sectors of one chain up to the end mark 0xFFFFFFFE. A link outside the table,
    // or more than a million steps as in a circular chain, gives an empty array instead of a crash
    // or an endless loop.
    auto chain = [&](quint32 start) {
        QByteArray out;
        for (quint32 s = start, guard = 0; s != 0xFFFFFFFE; s = next(s)) {
            if (++guard > 1000000 || qsizetype(s) * 4 >= fatBytes.size())
                return QByteArray();
            out += sector(s);
        }
        return out;
    };
    const QByteArray dir = chain(u32(48));
    // Directory entries are 128 bytes each. The name length at byte 64 counts bytes including the
    // closing null, so "Workbook" is stored as 18 and 18 / 2 - 1 gives 8 characters. An unused
    // entry has length 0, which qMax keeps from becoming -1.
    for (qsizetype at = 0; at + 128 <= dir.size(); at += 128) {
        const int len = qFromLittleEndian<quint16>(dir.constData() + at + 64);
        const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + at),
                                                 qMax(0, len / 2 - 1));
        // Type 2 marks a stream; storages and the root entry have other types and are passed over
        // even if the name matches.
        if (entry == name && dir.at(at + 66) == 2) {
            const quint32 size = qFromLittleEndian<quint32>(dir.constData() + at + 120);
            // Streams below 4096 bytes are kept in 64-byte pieces under a separate table that is
            // not followed here. Every workbook in these tests, even one without rows, must
            // therefore reach 4096 bytes.
            if (size < 4096) {
                *error = "stream in the mini stream";
                return {};
            }
            // A chain yields whole sectors, so the padding is cut: a stream of 5000 bytes occupies
            // ten sectors, or 5120 bytes, and loses the last 120.
            return chain(qFromLittleEndian<quint32>(dir.constData() + at + 116)).left(size);
        }
    }
    *error = "no stream " + name;
    return {};
}

// One record of the workbook stream. The data excludes the four-byte record header, so the offsets
// used in the tests count from the first byte after it.
struct Record
{
    quint16 type;
    QByteArray data;
    qsizetype offset;
};

// Lists the records from the given position up to and including the first end record. Without a
// position this gives the workbook-wide part only; a sheet's records need the offset from its
// sheet list entry.
QList<Record> records(const QByteArray& stream, qsizetype from = 0)
{
    QList<Record> out;
    for (qsizetype at = from; at + 4 <= stream.size();) {
        const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        out.append({type, stream.mid(at + 4, len), at});
        at += 4 + len;
        if (type == 0x000A)
            break; // the end of this substream
    }
    return out;
}

// A file that cannot be opened gives an empty array, which readStream then reports as not being a
// compound file.
QByteArray fileContent(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Makes a layout with a title but no description, which puts the headings in row 2 and the first
// data row in row 3, counted from 0. Tests that depend on paper, date formats or page texts set
// them on the result.
LayoutHeader header(const QStringList& headings)
{
    LayoutHeader h;
    h.title = "Book";
    for (const QString& heading : headings) {
        LayoutColumn column;
        column.heading = heading;
        h.columns.append(column);
    }
    return h;
}

} // namespace

// Qt Test runs the private slots as test functions and calls a slot ending in _data first, to
// supply the rows for the function of the same name.
class TestXlsWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void serialDates_data();
    void serialDates();
    void cellRecords();
    void cellsMadeForTheSink();
    void groupAndTotalRowsAreBold();
    void longTexts();
    void largeWorkbookGoesOnInASecondSheet();
    void sheetNames_data();
    void sheetNames();
    void pdfWithoutFontServices();
    void excelDateFormats_data();
    void excelDateFormats();
    void dateFormatsAndPageSetup();
};

// Excel counts a 29 February 1900 that never existed as day 60, so 28 February is 59 and 1 March
// is 61. Dates before 1900 have no serial, and -1 reports that.
void TestXlsWorkbook::serialDates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<double>("serial");
    QTest::newRow("first day") << QDate(1900, 1, 1) << 1.0;
    QTest::newRow("before the missing leap day") << QDate(1900, 2, 28) << 59.0;
    QTest::newRow("after the missing leap day") << QDate(1900, 3, 1) << 61.0;
    QTest::newRow("unix epoch") << QDate(1970, 1, 1) << 25569.0;
    QTest::newRow("leap day 2024") << QDate(2024, 2, 29) << 45351.0;
    QTest::newRow("before 1900") << QDate(1899, 12, 31) << -1.0;
}

void TestXlsWorkbook::serialDates()
{
    QFETCH(QDate, date);
    QFETCH(double, serial);
    QCOMPARE(excelSerialDate(date.year(), date.month(), date.day()), serial);
}

// Numbers are NUMBER cells, dates NUMBER cells with a date format, texts plain text cells (a
// formula text included), Booleans Boolean cells; each sheet starts where the sheet list says.
void TestXlsWorkbook::cellRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cells.xls");
    auto sink = createExportSink(27, path);
    sink->begin(header({"Text", "Number", "Date", "When", "Yes"}));
    LayoutPage page;
    // Each cell pairs a value with its display text. The number's text "2.50" differs from what
    // the value alone shows, so the checks can tell which of the two was written.
    page.rows.append({RowKind::Detail, {},
                      {{"=1+1", "=1+1"}, {2.5, "2.50"}, {QDate(2024, 1, 5), "05.01.2024"},
                       {QDateTime(QDate(2024, 1, 5), QTime(18, 0)), "05.01.2024 18:00"}, {true, "Yes"}}});
    // The edge cases: text without a value, an integer, a date before 1900, and two cells with
    // neither value nor text.
    page.rows.append({RowKind::Detail, {}, {{QVariant(), "only text"}, {qlonglong(7), "7"}, {QDate(1850, 1, 1), "1850-01-01"}, {}, {}}});
    sink->page(page);
    sink->end();

    QString error;
    const QByteArray stream = readStream(fileContent(path), "Workbook", &error);
    QVERIFY2(!stream.isEmpty(), qPrintable(error));
    const QList<Record> globals = records(stream);
    QCOMPARE(globals.first().type, quint16(0x0809));
    // The opening record tells what follows it: 0x0005 for the workbook-wide part, 0x0010 for a
    // worksheet.
    QCOMPARE(qFromLittleEndian<quint16>(globals.first().data.constData() + 2), quint16(0x0005));
    QMap<int, int> formatOfStyle;
    int xf = 0;
    QList<quint32> sheetOffsets;
    for (const Record& r : globals) {
        // Style records carry no number of their own; cells refer to them by order of appearance,
        // hence the running count. The number format index is at byte 2.
        if (r.type == 0x00E0)
            formatOfStyle[xf++] = qFromLittleEndian<quint16>(r.data.constData() + 2);
        // A sheet list entry begins with the position in the stream where that sheet's opening
        // record stands.
        if (r.type == 0x0085)
            sheetOffsets << qFromLittleEndian<quint32>(r.data.constData());
        QVERIFY2(r.type != 0x0006, "a formula cell"); // FORMULA
    }
    QCOMPARE(sheetOffsets.size(), 1);
    const QList<Record> sheet = records(stream, sheetOffsets.first());
    QCOMPARE(sheet.first().type, quint16(0x0809));
    QCOMPARE(qFromLittleEndian<quint16>(sheet.first().data.constData() + 2), quint16(0x0010));
    QCOMPARE(sheet.last().type, quint16(0x000A));

    QMap<QPair<int, int>, Record> cells;
    // NUMBER, LABEL, BOOLERR, LABELSST and FORMULA records all begin with row, column and style,
    // two bytes each, so one key and one style lookup serve them all.
    for (const Record& r : sheet)
        if (r.type == 0x0203 || r.type == 0x0204 || r.type == 0x0205 || r.type == 0x00FD || r.type == 0x0006)
            cells.insert({qFromLittleEndian<quint16>(r.data.constData()), qFromLittleEndian<quint16>(r.data.constData() + 2)}, r);
    auto cell = [&](int row, int column) { return cells.value({row, column}); };
    // The value follows the six bytes of row, column and style. It is copied out because that
    // position need not be aligned for a double.
    auto number = [](const Record& r) {
        double d;
        memcpy(&d, r.data.constData() + 6, 8);
        return d;
    };
    auto format = [&](const Record& r) { return formatOfStyle.value(qFromLittleEndian<quint16>(r.data.constData() + 4)); };
    // Rows: the title, an empty row, the headings, then the data from row 3.
    QCOMPARE(cell(3, 0).type, quint16(0x0204));
    // In a text cell a two-byte length and a flag byte follow the style, so the characters start
    // at byte 9.
    QCOMPARE(cell(3, 0).data.mid(9), QByteArray("=1+1"));
    QCOMPARE(cell(3, 1).type, quint16(0x0203));
    QCOMPARE(number(cell(3, 1)), 2.5);
    QCOMPARE(cell(3, 2).type, quint16(0x0203));
    // 45296 is the serial of 5 January 2024, and 18:00 adds 18 / 24 = 0.75. Formats 14 and 22 are
    // Excel's built-in date and date with time; without such a format the cell would show a bare
    // number.
    QCOMPARE(number(cell(3, 2)), 45296.0);
    QCOMPARE(format(cell(3, 2)), 14);
    QCOMPARE(number(cell(3, 3)), 45296.75);
    QCOMPARE(format(cell(3, 3)), 22);
    QCOMPARE(cell(3, 4).type, quint16(0x0205));
    QCOMPARE(cell(4, 0).data.mid(9), QByteArray("only text"));
    QCOMPARE(number(cell(4, 1)), 7.0);
    // A date Excel cannot count keeps the report's text.
    QCOMPARE(cell(4, 2).type, quint16(0x0204));
    QCOMPARE(cell(4, 2).data.mid(9), QByteArray("1850-01-01"));
    // A cell with neither value nor text gets no record at all.
    QVERIFY(!cells.contains({4, 3}));

    const QString csv = readers::run("xls2csv", {"-f", "%Y-%m-%d %H:%M", path});
    QVERIFY2(csv.contains("\"=1+1\",\"2.5\",\"2024-01-05 00:00\",\"2024-01-05 18:00\""), qPrintable(csv));
}

// A run leaves out the texts of the cells the workbook writes as values; a value the workbook
// cannot hold as such (a date before 1900) must still arrive with its text.
void TestXlsWorkbook::cellsMadeForTheSink()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("made.xls");
    auto sink = createExportSink(27, path);
    sink->begin(header({"Customer", "Date", "Amount"}));
    ColumnDefinition text, date, amount;
    date.dateFormat = "dd.MM.yyyy";
    amount.numberFormat = "#,##0.00";
    const CellFormatter formatter;
    LayoutPage page;
    // Dates arrive here as ISO text and become dates through the column's dateFormat. The sink is
    // handed to the formatter so that it can tell which texts the sink will not use.
    for (const auto& [customer, day, value] :
         {std::tuple{"=1+1", "2024-01-05", 1234.5}, std::tuple{"Old & Co", "1850-01-01", 2.0}}) {
        page.rows.append({RowKind::Detail, {},
                          {formatter.cell(QString(customer), text, *sink),
                           formatter.cell(QString(day), date, *sink),
                           formatter.cell(value, amount, *sink)}});
    }
    sink->page(page);
    sink->end();

    const QString csv = readers::run("xls2csv", {"-f", "%Y-%m-%d", path});
    QVERIFY2(csv.contains("\"=1+1\",\"2024-01-05\",\"1234.5\""), qPrintable(csv));
    // The old date shows as 01.01.1850, in the column's format and not the one given to xls2csv,
    // which proves it arrived as text.
    QVERIFY2(csv.contains("\"Old & Co\",\"01.01.1850\",\"2\""), qPrintable(csv));
}

// Boldness is not stored in the cell: the cell names a style, the style names a font, and the font
// holds the weight. The test follows that path for each number and text cell.
void TestXlsWorkbook::groupAndTotalRowsAreBold()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sales.xls");
    salesfixture::feed(*createExportSink(27, path));
    QString error;
    const QByteArray stream = readStream(fileContent(path), "Workbook", &error);
    QVERIFY2(!stream.isEmpty(), qPrintable(error));
    QList<bool> fontBold;
    QList<int> styleFont;
    quint32 sheetOffset = 0;
    for (const Record& r : records(stream)) {
        // The weight is at byte 6 of a font record; 400 is normal and 700 bold.
        if (r.type == 0x0031)
            fontBold << (qFromLittleEndian<quint16>(r.data.constData() + 6) >= 700);
        // The format skips font index 4, so the fifth font record has index 5. The filler goes in
        // right after the fourth record and keeps list positions equal to font indexes.
        if (fontBold.size() == 4 && r.type == 0x0031)
            fontBold << false; // font 4 does not exist
        if (r.type == 0x00E0)
            styleFont << qFromLittleEndian<quint16>(r.data.constData());
        if (r.type == 0x0085)
            sheetOffset = qFromLittleEndian<quint32>(r.data.constData());
    }
    QMap<int, QList<bool>> boldByRow;
    for (const Record& r : records(stream, sheetOffset))
        if (r.type == 0x0203 || r.type == 0x0204) {
            const int row = qFromLittleEndian<quint16>(r.data.constData());
            const int style = qFromLittleEndian<quint16>(r.data.constData() + 4);
            boldByRow[row] << fontBold.value(styleFont.value(style));
        }
    // Rows from 4 on are the report's, in order (title, description, an empty row, headings).
    const QList<LayoutRow> rows = salesfixture::rows();
    for (int i = 0; i < rows.size(); ++i) {
        const bool wantBold = rows.at(i).kind != RowKind::Detail;
        // Without this check a row missing from the sheet would pass, since the loop below would
        // compare nothing.
        QVERIFY(!boldByRow.value(4 + i).isEmpty());
        for (bool bold : boldByRow.value(4 + i))
            QCOMPARE(bold, wantBold);
    }
    QCOMPARE(boldByRow.value(3), QList<bool>(4, true)); // the headings
}

// Texts beyond the 255 characters of a plain text cell go to the shared string table, split
// over continuation records where they are long, and arrive whole.
void TestXlsWorkbook::longTexts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.xls");
    // The lengths cross several limits: 300 is just past a plain text cell, the next two are too
    // long for one record, and 40000 exceeds the 32767 characters Excel allows in a cell. The euro
    // sign needs two bytes per character, while é fits in one.
    QStringList texts = {QString(300, 'a'), QString(20000, QChar(0x00E9)), QString("x") + QString(9000, QChar(0x20AC)),
                         QString(40000, 'b')};
    auto sink = createExportSink(29, path);
    sink->begin(header({"Text"}));
    LayoutPage page;
    // Repeating the four texts makes later cells refer to strings that have already occurred,
    // giving 4 * 3 = 12 rows.
    for (int round = 0; round < 3; ++round)
        for (const QString& t : texts)
            page.rows.append({RowKind::Detail, {}, {{t, t}}});
    sink->page(page);
    sink->end();
    const QList<QStringList> rows = readers::parseCsv(readers::run("xls2csv", {"-d", "utf-8", path}));
    QCOMPARE(rows.size(), 2 + 12); // the title and the headings, then the texts
    for (int i = 0; i < 12; ++i) {
        const QString want = texts.at(i % 4).left(XlsWorkbookWriter::maxTextLength);
        // Comparing lengths first gives a readable failure; the plain equality check after it
        // avoids printing texts of many thousand characters.
        QCOMPARE(rows.at(2 + i).value(0).size(), want.size());
        QVERIFY(rows.at(2 + i).value(0) == want);
    }
}

// More rows than one sheet holds: the rest goes on in a second sheet with the headings again,
// and a file this size needs more allocation table sectors than the header lists.
void TestXlsWorkbook::largeWorkbookGoesOnInASecondSheet()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.xls");
    // A sheet holds 65536 rows. The filler adds bulk: each row takes about 131 bytes in its two
    // records, roughly 9 MB in all, while 109 table sectors cover only 109 * 128 * 512 bytes,
    // about 7.1 MB.
    const int count = 70000;
    const QString filler(100, 'f');
    auto sink = createExportSink(27, path);
    sink->begin(header({"Number", "Text"}));
    for (int p = 0; p < count / 1000; ++p) {
        LayoutPage page;
        page.number = p + 1;
        for (int i = 0; i < 1000; ++i) {
            const int n = p * 1000 + i;
            page.rows.append({RowKind::Detail, {}, {{n, QString::number(n)}, {filler, filler}}});
        }
        sink->page(page);
    }
    sink->end();

    QString error;
    quint32 fatSectors = 0;
    const QByteArray stream = readStream(fileContent(path), "Workbook", &error, &fatSectors);
    QVERIFY2(!stream.isEmpty(), qPrintable(error));
    // Guards the test's own purpose: with 109 or fewer, the linked list of extra table sectors
    // would go untested.
    QVERIFY(fatSectors > 109);
    // Each sheet carries the page set-up, so the second prints like the first.
    int setups = 0;
    // Bit 0x0002 at byte 10 of the page set-up record means portrait, the orientation expected
    // here as the layout sets no page size. Each sheet that has it adds one.
    for (const Record& g : records(stream))
        if (g.type == 0x0085)
            for (const Record& r : records(stream, qFromLittleEndian<quint32>(g.data.constData())))
                setups += r.type == 0x00A1 &&
                                  (qFromLittleEndian<quint16>(r.data.constData() + 10) & 0x0002)
                              ? 1
                              : 0;
    QCOMPARE(setups, 2);

    const QString csv = readers::run("xls2csv", {"-b", "=== next sheet\n", path});
    const QStringList sheets = csv.split("=== next sheet\n", Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    const QList<QStringList> first = readers::parseCsv(sheets.at(0));
    const QList<QStringList> second = readers::parseCsv(sheets.at(1));
    QCOMPARE(first.size(), 65536 - 1); // the empty row after the title is not printed
    QCOMPARE(first.at(2), (QStringList{"0", filler}));
    QCOMPARE(second.first(), (QStringList{"Number", "Text"}));
    // Title, empty row and headings use three rows of the first sheet, leaving 65533 for data,
    // numbered 0 to 65532. The second sheet therefore starts at 65533.
    QCOMPARE(second.at(1).first(), QString::number(65536 - 3));
    QCOMPARE(second.last().first(), QString::number(count - 1));
    // No row is lost or repeated at the break: 65535 - 2 = 65533 rows in the first sheet and 4468
    // - 1 = 4467 in the second make 70000.
    QCOMPARE(first.size() - 2 + second.size() - 1, count);
}

// Excel writes months and minutes both as a lower-case m and tells them apart by context. Literal
// characters other than the plain separators, such as the points in a date, get a backslash so
// they are not read as codes.
void TestXlsWorkbook::excelDateFormats_data()
{
    QTest::addColumn<QString>("qt");
    QTest::addColumn<QString>("excel");
    QTest::newRow("points") << "dd.MM.yyyy"
                            << "dd\\.mm\\.yyyy";
    QTest::newRow("iso with time") << "yyyy-MM-dd HH:mm"
                                   << "yyyy-mm-dd hh:mm";
    QTest::newRow("names") << "ddd d MMMM yy"
                           << "ddd d mmmm yy";
    QTest::newRow("twelve hours") << "h:mm AP"
                                  << "h:mm AM/PM";
    QTest::newRow("small am/pm") << "h:mm:ss ap"
                                 << "h:mm:ss am/pm";
    // The point before the milliseconds stays unescaped, because Excel reads .000 as fractions of
    // a second.
    QTest::newRow("milliseconds") << "HH:mm:ss.zzz"
                                  << "hh:mm:ss.000";
    QTest::newRow("quoted text") << "d 'of' MMMM"
                                 << "d \\o\\f mmmm";
    QTest::newRow("quote") << "dd''MM"
                           << "dd\\'mm";
    QTest::newRow("letters that are no codes") << "yyyy-MM-ddTHH"
                                               << "yyyy-mm-dd\\Thh";
    // Excel has no code for a time zone, so t disappears while the space before it stays.
    QTest::newRow("time zone left out") << "HH:mm t"
                                        << "hh:mm ";
}

void TestXlsWorkbook::excelDateFormats()
{
    QFETCH(QString, qt);
    QFETCH(QString, excel);
    QCOMPARE(excelDateFormat(qt), excel);
}

// A column's date format is the cells' own number format, and each sheet prints as the layout
// says: paper, orientation, one page wide, the page texts as the sheet's header and footer.
void TestXlsWorkbook::dateFormatsAndPageSetup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("setup.xls");
    LayoutHeader h = header({"Day", "When", "Plain"});
    h.columns[0].dateFormat = "dd.MM.yyyy";
    h.columns[1].dateFormat = "dd.MM.yyyy HH:mm";
    h.metrics.pageWidthPt = 841.9; // A4 landscape
    h.metrics.pageHeightPt = 595.3;
    // The page number belongs between two pieces, so the empty second piece puts it at the end of
    // the text. The footer has a single piece and gets no number.
    h.pageHeaderPieces = QStringList{"Sales & more - page ", ""};
    h.pageFooterPieces = QStringList{"Printed 01.07.2024"};
    auto sink = createExportSink(27, path);
    sink->begin(h);
    LayoutPage page;
    page.rows.append({RowKind::Detail,
                      {},
                      {{QDate(2024, 1, 5), {}},
                       {QDateTime(QDate(2024, 1, 5), QTime(18, 0)), {}},
                       {QDate(2024, 1, 6), {}}}});
    sink->page(page);
    sink->end();

    QString error;
    const QByteArray stream = readStream(fileContent(path), "Workbook", &error);
    QVERIFY2(!stream.isEmpty(), qPrintable(error));
    QMap<int, QString> formats;
    QList<int> formatOfStyle;
    QList<quint32> sheetOffsets;
    for (const Record& r : records(stream)) {
        if (r.type == 0x041E) // FORMAT: index, then the text (Latin-1 here)
            formats[qFromLittleEndian<quint16>(r.data.constData())] =
                QString::fromLatin1(r.data.mid(5));
        if (r.type == 0x00E0)
            formatOfStyle << qFromLittleEndian<quint16>(r.data.constData() + 2);
        if (r.type == 0x0085)
            sheetOffsets << qFromLittleEndian<quint32>(r.data.constData());
    }
    // Keeps the last record of each type, which is enough for the page settings looked up below;
    // cells are collected separately.
    QMap<quint16, QByteArray> sheet;
    QMap<int, int> cellFormat;
    for (const Record& r : records(stream, sheetOffsets.first())) {
        sheet.insert(r.type, r.data);
        // Row 3 is the only data row. Each column maps to its number format index, found through
        // the cell's style.
        if (r.type == 0x0203 && qFromLittleEndian<quint16>(r.data.constData()) == 3)
            cellFormat[qFromLittleEndian<quint16>(r.data.constData() + 2)] =
                formatOfStyle.value(qFromLittleEndian<quint16>(r.data.constData() + 4));
    }
    QCOMPARE(formats.value(cellFormat.value(0)), QString("dd\\.mm\\.yyyy"));
    QCOMPARE(formats.value(cellFormat.value(1)), QString("dd\\.mm\\.yyyy hh:mm"));
    QCOMPARE(cellFormat.value(2), 14); // no format of its own: Excel's short date

    QVERIFY(sheet.contains(0x00A1)); // SETUP
    const QByteArray setup = sheet.value(0x00A1);
    QCOMPARE(qFromLittleEndian<quint16>(setup.constData()), quint16(9));     // A4
    QCOMPARE(qFromLittleEndian<quint16>(setup.constData() + 6), quint16(1)); // one page wide
    QCOMPARE(qFromLittleEndian<quint16>(setup.constData() + 8), quint16(0)); // any number tall
    // The mask joins 0x02 for portrait, 0x04 for settings that are not valid and 0x40 for an
    // orientation that is not set. All three must be clear for landscape to count.
    QCOMPARE(qFromLittleEndian<quint16>(setup.constData() + 10) & 0x0046,
             0); // landscape, both valid
    // Excel ignores the pages-wide and pages-tall numbers unless this bit of the sheet options is
    // set.
    QVERIFY(qFromLittleEndian<quint16>(sheet.value(0x0081).constData()) & 0x0100); // fit to page
    // The text follows a two-byte length and a flag byte. &L starts the left section, &P prints
    // the page number, and a literal ampersand is doubled so that it is not taken for a code.
    QCOMPARE(sheet.value(0x0014).mid(3), QByteArray("&LSales && more - page &P"));
    QCOMPARE(sheet.value(0x0015).mid(3), QByteArray("&LPrinted 01.07.2024"));

    // xls2csv knows Excel's built-in date formats only: it shows the day numbers of the first
    // two columns and the date of the third.
    const QString csv = readers::run("xls2csv", {"-f", "%Y-%m-%d", path});
    QVERIFY2(csv.contains("\"45296\",\"45296.75\",\"2024-01-06\""), qPrintable(csv));
}

void TestXlsWorkbook::sheetNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain") << "Sales" << "Sales";
    QTest::newRow("forbidden characters") << "Q1/Q2 [draft]: *?" << "Q1_Q2 _draft__ __";
    QTest::newRow("too long") << QString(40, 'n') << QString(31, 'n');
    QTest::newRow("empty") << "" << "Sheet";
    QTest::newRow("apostrophes") << "'quoted'" << "quoted";
}

void TestXlsWorkbook::sheetNames()
{
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    QTemporaryDir dir;
    const QString path = dir.filePath("names.xls");
    LayoutHeader h = header({"A"});
    h.title = title;
    auto sink = createExportSink(27, path);
    // No page is sent: begin and end alone must produce a readable workbook with a named sheet.
    sink->begin(h);
    sink->end();
    QString error;
    const QByteArray stream = readStream(fileContent(path), "Workbook", &error);
    QVERIFY2(!stream.isEmpty(), qPrintable(error));
    for (const Record& r : records(stream))
        if (r.type == 0x0085) {
            // The name's length is a single byte at 6, followed by a flag byte and then the
            // characters from byte 8.
            const int len = quint8(r.data.at(6));
            QCOMPARE(QString::fromLatin1(r.data.mid(8, len)), sheet);
            return;
        }
    QFAIL("no sheet");
}

// This test runs without a GUI application, as a tool that forgot to start one would: the PDF
// export refuses with an error instead of ending the process, and the other formats work.
void TestXlsWorkbook::pdfWithoutFontServices()
{
    QTemporaryDir dir;
    try {
        // The error must come from creating the sink, before begin is called. The folder check at
        // the end confirms that the refusal leaves no file behind.
        createExportSink(31, dir.filePath("x.pdf"));
        QFAIL("no error without font services");
    } catch (const ExportError& e) {
        QCOMPARE(e.number(), int(ExportError::CannotWrite));
    }
    QVERIFY(QDir(dir.path()).isEmpty());
}

// Starts only a QCoreApplication, which pdfWithoutFontServices depends on; with QTEST_MAIN font
// services would exist and the expected error would not come. The moc include below is needed
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestXlsWorkbook)
#include "tst_xlsworkbook.moc"
