/*
 * Turns calls for single cells into BIFF8 records and joins them into one workbook stream. Each
 * cell passes through cell() into m_pending, which flushCells() empties into the temporary file,
 * so a sheet's cells are simply a byte range of that file. Formats, styles, long texts and sheet
 * properties stay in memory until finish(), which builds the records around those ranges, works
 * out where each sheet starts and copies the parts out in order. Cells go to the sheet added last;
 * there is no way back to an earlier one.
 */
#include "xlsworkbookwriter.h"

#include "compoundfilewriter.h"
#include "exporterror.h"

#include <QDate>
#include <QDir>
#include <QIODevice>

#include <cmath>

namespace qb::report {

namespace {

enum RecordType : std::uint16_t
{
    RtEof = 0x000A,
    RtHeader = 0x0014,
    RtFooter = 0x0015,
    RtLeftMargin = 0x0026,
    RtRightMargin = 0x0027,
    RtTopMargin = 0x0028,
    RtBottomMargin = 0x0029,
    RtWsBool = 0x0081,
    RtSetup = 0x00A1,
    RtContinue = 0x003C,
    RtWindow1 = 0x003D,
    RtCodePage = 0x0042,
    RtFont = 0x0031,
    RtColInfo = 0x007D,
    RtBoundSheet = 0x0085,
    RtXf = 0x00E0,
    RtSst = 0x00FC,
    RtLabelSst = 0x00FD,
    RtExtSst = 0x00FF,
    RtDimensions = 0x0200,
    RtNumber = 0x0203,
    RtLabel = 0x0204,
    RtBoolErr = 0x0205,
    RtWindow2 = 0x023E,
    RtStyle = 0x0293,
    RtFormat = 0x041E,
    RtBof = 0x0809,
};

// The most data BIFF8 allows in one record. Longer shared strings are carried on in Continue
// records.
constexpr qsizetype maxRecordData = 8224;
// Lower numbers belong to Excel's built-in formats, such as 14 and 22, so custom ones must start
// here.
constexpr int firstCustomFormat = 164;
// globals() writes 15 style records and the default cell style first, so the first entry of
// m_styles is record 16. Change this number and that list together.
constexpr int firstCellStyle = 16;
constexpr int maxCellStyles = 4000;
constexpr int plainTextLimit = 255; // longer texts go to the shared string table
// 64 KiB, used both for gathering cells before a write and for reading them back in finish().
constexpr qsizetype stagingChunk = 1 << 16;

// The opening record's data: globals() passes 0x0005 for the workbook part, sheetPrefix() 0x0010
// for a worksheet.
ByteBuffer bof(std::uint16_t kind)
{
    ByteBuffer b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0x00000041);
    b.u32(0x00000006);
    return b;
}

// The height is in twentieths of a point, so 200 gives 10 points and 280 gives 14.
void fontRecord(ByteBuffer& b, std::uint16_t heightTwips, bool bold)
{
    b.u16(heightTwips);
    b.u16(0);
    b.u16(0x7FFF); // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(2); // swiss family
    b.u8(0);
    b.u8(0);
    b.shortXlString(QStringLiteral("Arial"));
}

// Replaces characters that Excel refuses, then makes the name unique among those taken. Case is
// ignored because Excel treats "Data" and "data" as the same sheet name.
QString sheetNameFor(const QString& wanted, const QList<QString>& taken)
{
    QString name;
    for (const QChar c : wanted) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            name += QLatin1Char('_');
        else
            name += c;
    }
    name = name.trimmed();
    // A sheet name may not start or end with an apostrophe.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("Sheet");
    // Cutting comes before the search for duplicates, so two long names that differ only after
    // character 31 are seen as equal. If a 31-character name is taken, the suffix " (2)" needs 4
    // characters and the first 27 of the name are kept.
    name = name.left(31);
    QString candidate = name;
    for (int n = 2; taken.contains(candidate, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        candidate = name.left(31 - suffix.size()) + suffix;
    }
    return candidate;
}

} // namespace

// 1 January 1900 gives 1 and 28 February 1900 gives 59, but 1 March 1900 gives 61: number 60 is
// left to the day that never was. An invalid date or one outside the years 1900 to 9999 gives -1.
double excelSerialDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return -1;
    // Excel counts a 29 February 1900 that never was; before March the count starts a day later.
    if (date < QDate(1900, 3, 1))
        return static_cast<double>(QDate(1899, 12, 31).daysTo(date));
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// Opens the staging file at once, so a folder that cannot be written to fails before any cell is
// taken. QTemporaryFile replaces the XXXXXX with a unique part and removes the file when the
// writer is destroyed.
XlsWorkbookWriter::XlsWorkbookWriter(const QString& tempFolder)
    : m_cells(QDir(tempFolder).filePath(QStringLiteral(".quillbay-cells-XXXXXX")))
{
    if (!m_cells.open())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot create a temporary file in %1: %2")
                              .arg(QDir::toNativeSeparators(tempFolder), m_cells.errorString()));
}

XlsWorkbookWriter::~XlsWorkbookWriter() = default;

int XlsWorkbookWriter::cellStyle(Font font, const QString& numberFormat, HAlign align)
{
    // 0 is the General format, which needs no format record.
    int format = 0;
    if (!numberFormat.isEmpty() && numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0) {
        qsizetype at = m_formats.indexOf(numberFormat);
        if (at < 0) {
            m_formats.append(numberFormat.left(255));
            at = m_formats.size() - 1;
        }
        // The position in m_formats fixes the number: the first custom format is 164, the second
        // 165. globals() counts the same way, so entries must not be reordered or removed.
        format = firstCustomFormat + static_cast<int>(at);
    }
    return cellStyle(font, format, align);
}

int XlsWorkbookWriter::cellStyle(Font font, int format, HAlign align)
{
    // Bold (1) with format 14 and Right (3) gives the key "1/14/3". The lookup comes before the
    // limit check, so known combinations still work once the table is full.
    const QString key = QStringLiteral("%1/%2/%3").arg(int(font)).arg(format).arg(int(align));
    const auto found = m_styleIndex.constFind(key);
    if (found != m_styleIndex.constEnd())
        return *found;
    if (m_styles.size() >= maxCellStyles)
        throw ExportError(ExportError::TooLarge, QStringLiteral("The report has too many cell formats for Excel."));
    m_styles.append(Style{font, format, align});
    const int index = firstCellStyle + static_cast<int>(m_styles.size()) - 1;
    m_styleIndex.insert(key, index);
    return index;
}

void XlsWorkbookWriter::addSheet(const QString& name)
{
    // Must run before the new sheet is appended: flushCells() moves the end of the last sheet, and
    // the waiting cells belong to the one before.
    flushCells();
    QList<QString> taken;
    for (const Sheet& s : m_sheets)
        taken.append(s.name);
    Sheet sheet;
    sheet.name = sheetNameFor(name, taken);
    sheet.pageSetup = m_pageSetup;
    // An empty range to begin with; a sheet without cells keeps it and adds no bytes between its
    // prefix and suffix.
    sheet.bodyStart = sheet.bodyEnd = m_cells.pos();
    m_sheets.append(sheet);
}

// Adds a sheet when there is none yet, so cells may be written without calling addSheet() first.
// The reference holds only until another sheet is added, which can move the list's contents.
XlsWorkbookWriter::Sheet& XlsWorkbookWriter::currentSheet()
{
    if (m_sheets.isEmpty())
        addSheet(QString());
    return m_sheets.last();
}

// A width of 52.5 points is 10 digits, stored as 2560. Results are held between 256 and 65280, one
// digit and 255 digits. A column outside the sheet is ignored here, whereas cell() throws for it.
void XlsWorkbookWriter::setColumnWidth(int column, double widthPt)
{
    Sheet& sheet = currentSheet();
    if (column < 0 || column >= maxColumns)
        return;
    while (sheet.widths.size() <= column)
        sheet.widths.append(0);
    // Excel's unit is a 256th of the width of a digit of the default font, about 5.25 points.
    sheet.widths[column] = static_cast<std::uint16_t>(qBound(256.0, widthPt / 5.25 * 256.0, 65280.0));
}

// Adds one complete cell record to the waiting bytes. The range check comes before any byte is
// added, so a refused cell leaves no partial record behind.
void XlsWorkbookWriter::cell(std::uint16_t type, int row, int column, int style, const ByteBuffer& rest)
{
    Sheet& sheet = currentSheet();
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        throw ExportError(ExportError::TooLarge,
                          QStringLiteral("Cell %1, %2 lies outside an Excel 97-2003 sheet.").arg(row + 1).arg(column + 1));
    sheet.rows = qMax(sheet.rows, row + 1);
    sheet.columns = qMax(sheet.columns, column + 1);
    m_pending.u16(type);
    // Row, column and style take 6 bytes and the value the rest: a number's 8 bytes make a length
    // of 14.
    m_pending.u16(static_cast<std::uint16_t>(6 + rest.size()));
    m_pending.u16(static_cast<std::uint16_t>(row));
    m_pending.u16(static_cast<std::uint16_t>(column));
    m_pending.u16(static_cast<std::uint16_t>(style));
    m_pending.bytes(rest.data());
    if (m_pending.size() >= stagingChunk)
        flushCells();
}

// Moves the waiting records to the temporary file and extends the last sheet's range to the new
// end of the data. With nothing waiting, the range is already right.
void XlsWorkbookWriter::flushCells()
{
    if (m_pending.size() == 0)
        return;
    if (m_cells.write(m_pending.data()) != m_pending.size())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot write the temporary file %1: %2")
                              .arg(QDir::toNativeSeparators(m_cells.fileName()), m_cells.errorString()));
    m_pending.reset();
    if (!m_sheets.isEmpty())
        m_sheets.last().bodyEnd = m_cells.pos();
}

// Chooses between two record types by length: up to 255 characters stand in the cell record
// itself, longer texts in the shared table with only their index in the cell. Anything beyond
// maxTextLength is cut off.
void XlsWorkbookWriter::text(int row, int column, const QString& value, int style)
{
    const QString shown = value.left(maxTextLength);
    ByteBuffer& rest = m_cellData; // reused: one cell after the other
    rest.reset();
    if (shown.size() <= plainTextLimit) {
        rest.xlString(shown);
        cell(RtLabel, row, column, style, rest);
    } else {
        // The index is the table's size before the text is appended, so the third long text gets
        // index 2.
        rest.u32(static_cast<std::uint32_t>(m_longTexts.size()));
        m_longTexts.append(shown);
        cell(RtLabelSst, row, column, style, rest);
    }
}

void XlsWorkbookWriter::number(int row, int column, double value, int style)
{
    ByteBuffer& rest = m_cellData; // reused: one cell after the other
    rest.reset();
    rest.f64(value);
    cell(RtNumber, row, column, style, rest);
}

void XlsWorkbookWriter::boolean(int row, int column, bool value, int style)
{
    ByteBuffer& rest = m_cellData; // reused: one cell after the other
    rest.reset();
    rest.u8(value ? 1 : 0);
    rest.u8(0); // a Boolean, not an error code
    cell(RtBoolErr, row, column, style, rest);
}

// Puts the type and the length, four bytes together, before the data. It does not split anything,
// so the caller has to keep data within maxRecordData.
void XlsWorkbookWriter::record(ByteBuffer& to, std::uint16_t type, const ByteBuffer& data) const
{
    to.u16(type);
    to.u16(static_cast<std::uint16_t>(data.size()));
    to.bytes(data.data());
}

// Writes the long texts as one SST record, as many Continue records as they need, and an ExtSST
// index that lets a reader jump to every perBucket-th string. Without long texts it writes
// nothing.
void XlsWorkbookWriter::sharedStrings(ByteBuffer& to) const
{
    if (m_longTexts.isEmpty())
        return;
    // At least 8 strings a bucket, and more when that would give over 128 buckets: 2000 strings
    // give 2127 / 128 = 16 each, so 125 buckets, and the index stays small enough for one record.
    const int perBucket = qMax(8, static_cast<int>((m_longTexts.size() + 127) / 128));
    ByteBuffer buckets;
    buckets.u16(static_cast<std::uint16_t>(perBucket));

    std::uint16_t type = RtSst;
    ByteBuffer data;
    // The count of uses and the count of entries are equal because text() adds an entry for each
    // long text, even a repeated one.
    data.u32(static_cast<std::uint32_t>(m_longTexts.size()));
    data.u32(static_cast<std::uint32_t>(m_longTexts.size()));
    // The first call closes the SST record; the later ones write Continue records.
    auto flush = [&] {
        record(to, type, data);
        type = RtContinue;
        data.clear();
    };
    for (qsizetype i = 0; i < m_longTexts.size(); ++i) {
        const QString& s = m_longTexts.at(i);
        // A string's header may not be split from its first character.
        if (maxRecordData - data.size() < 5)
            flush();
        // Has to follow the possible flush above, or the index would point into the record before.
        // The first value is the position in the whole stream, which works because these records
        // open it; the second counts from the start of the current record, its 4-byte header
        // included. The first string stands at 4 + 8 = 12.
        if (i % perBucket == 0) {
            buckets.u32(static_cast<std::uint32_t>(to.size() + 4 + data.size()));
            buckets.u16(static_cast<std::uint16_t>(4 + data.size()));
            buckets.u16(0);
        }
        data.u16(static_cast<std::uint16_t>(s.size()));
        data.u8(1); // UTF-16 characters
        qsizetype done = 0;
        while (done < s.size()) {
            // Halving leaves an odd byte unused rather than splitting a character. If the first
            // text has 5000 characters, 11 bytes are taken, so (8224 - 11) / 2 = 4106 characters
            // fit and 894 go on in a Continue record.
            const qsizetype room = (maxRecordData - data.size()) / 2;
            const qsizetype take = qMin(room, s.size() - done);
            data.utf16(s.mid(done, take));
            done += take;
            if (done < s.size()) {
                flush();
                data.u8(1); // a continued string repeats its character width
            }
        }
    }
    flush();
    record(to, RtExtSst, buckets);
}

// Builds the workbook-wide records. finish() calls it twice, so its size must depend only on the
// number of offsets, not on their values.
QByteArray XlsWorkbookWriter::globals(const QList<std::uint32_t>& sheetOffsets) const
{
    ByteBuffer g;
    record(g, RtBof, bof(0x0005));
    ByteBuffer b;
    b.u16(1200); // texts are Unicode
    record(g, RtCodePage, b);
    b.clear();
    b.u16(0);
    b.u16(0);
    b.u16(0x3000);
    b.u16(0x1E00);
    b.u16(0x0038);
    b.u16(0);
    b.u16(0);
    b.u16(1);
    b.u16(0x0258);
    record(g, RtWindow1, b);
    // No date system record: its absence means dates count from 1900, and some readers take
    // the record's mere presence for the 1904 system.

    // Font 4 is never used by Excel's numbering, so the fourth record is followed by font 5.
    const std::uint16_t fontHeights[] = {200, 200, 200, 200, 280};
    // Font 0 is the normal face and font 1 the bold one. The fifth record, bold at 14 points, is
    // the title font and is addressed as 5.
    const bool fontBold[] = {false, true, false, false, true};
    for (int i = 0; i < 5; ++i) {
        b.clear();
        fontRecord(b, fontHeights[i], fontBold[i]);
        record(g, RtFont, b);
    }
    for (qsizetype i = 0; i < m_formats.size(); ++i) {
        b.clear();
        b.u16(static_cast<std::uint16_t>(firstCustomFormat + i));
        b.xlString(m_formats.at(i));
        record(g, RtFormat, b);
    }
    // Cells refer to these records by their position, so the order of the calls below decides what
    // each style index means.
    auto xf = [&](std::uint16_t font, std::uint16_t format, std::uint16_t flags, std::uint8_t align,
                  std::uint8_t used) {
        b.clear();
        b.u16(font);
        b.u16(format);
        b.u16(flags);
        b.u8(align);
        b.u8(0);
        b.u8(0);
        b.u8(used);
        b.u32(0);
        b.u32(0);
        b.u16(0x20C0); // default pattern colours
        record(g, RtXf, b);
    };
    for (int i = 0; i < 15; ++i)
        xf(0, 0, 0xFFF5, 0x20, 0xF4); // style records
    xf(0, 0, 0x0001, 0x20, 0x00);     // the default cell style
    for (const Style& s : m_styles) {
        const std::uint16_t font = s.font == Font::Bold ? 1 : s.font == Font::Title ? 5 : 0;
        // The alignment's own value goes into the low bits, so Right gives 0x23.
        xf(font, static_cast<std::uint16_t>(s.format), 0x0001, static_cast<std::uint8_t>(0x20 | int(s.align)), 0xFC);
    }
    b.clear();
    b.u16(0x8000); // built-in style "Normal" on style record 0
    b.u8(0);
    b.u8(0xFF);
    record(g, RtStyle, b);
    for (qsizetype i = 0; i < m_sheets.size(); ++i) {
        b.clear();
        b.u32(sheetOffsets.value(i, 0));
        b.u8(0); // visible
        b.u8(0); // worksheet
        b.shortXlString(m_sheets.at(i).name);
        record(g, RtBoundSheet, b);
    }
    sharedStrings(g);
    record(g, RtEof, ByteBuffer());
    return g.data();
}

// Everything that stands before a sheet's cells. It can be built only after the last cell, because
// the dimensions need the final row and column counts.
QByteArray XlsWorkbookWriter::sheetPrefix(int index) const
{
    const Sheet& sheet = m_sheets.at(index);
    ByteBuffer s;
    record(s, RtBof, bof(0x0010));
    ByteBuffer b;
    const PageSetup& page = sheet.pageSetup;
    // Outline symbols below and right, automatic page breaks shown, and the fit-to-page switch
    // that makes the set-up's fit width count.
    b.u16(page.fitToWidth ? 0x05C1 : 0x04C1);
    record(s, RtWsBool, b);
    for (const auto& [type, text] :
         {std::pair{RtHeader, page.header}, std::pair{RtFooter, page.footer}}) {
        b.clear();
        // An empty header or footer still gets its record, with no data in it.
        if (!text.isEmpty())
            b.xlString(text.left(255));
        record(s, type, b);
    }
    for (const auto& [type, inches] : {std::pair{RtLeftMargin, page.sideMarginInches},
                                       std::pair{RtRightMargin, page.sideMarginInches},
                                       std::pair{RtTopMargin, page.topMarginInches},
                                       std::pair{RtBottomMargin, page.bottomMarginInches}}) {
        b.clear();
        b.f64(inches);
        record(s, type, b);
    }
    b.clear();
    b.u16(static_cast<std::uint16_t>(page.paperSize));
    b.u16(100);                     // scale, per cent
    b.u16(1);                       // first page number
    b.u16(page.fitToWidth ? 1 : 0); // pages wide
    b.u16(0);                       // pages tall: as many as it takes
    b.u16(page.landscape ? 0x0000
                         : 0x0002); // down then over; portrait bit; paper and orientation valid
    b.u16(600);
    b.u16(600);
    b.f64(page.headerMarginInches);
    b.f64(page.footerMarginInches);
    b.u16(1); // copies
    record(s, RtSetup, b);
    for (qsizetype c = 0; c < sheet.widths.size(); ++c) {
        // 0 marks a column whose width was not set. It cannot be a real width, since
        // setColumnWidth() stores at least 256.
        if (sheet.widths.at(c) == 0)
            continue;
        b.clear();
        b.u16(static_cast<std::uint16_t>(c));
        b.u16(static_cast<std::uint16_t>(c));
        b.u16(sheet.widths.at(c));
        // The default cell style, the record just before firstCellStyle.
        b.u16(15);
        b.u16(0);
        b.u16(0);
        record(s, RtColInfo, b);
    }
    b.clear();
    b.u32(0);
    b.u32(static_cast<std::uint32_t>(sheet.rows));
    b.u16(0);
    b.u16(static_cast<std::uint16_t>(sheet.columns));
    b.u16(0);
    record(s, RtDimensions, b);
    return s.data();
}

// Closes a sheet after its cells. Only the first sheet is marked as selected, so the workbook
// opens with a single active sheet.
QByteArray XlsWorkbookWriter::sheetSuffix(int index) const
{
    ByteBuffer s;
    ByteBuffer b;
    b.u16(index == 0 ? 0x06B6 : 0x00B6); // grid, headings, zeros; the first sheet selected
    b.u16(0);
    b.u16(0);
    b.u16(0x40);
    b.u16(0);
    b.u16(0);
    b.u16(0);
    b.u32(0);
    record(s, RtWindow2, b);
    record(s, RtEof, ByteBuffer());
    return s.data();
}

void XlsWorkbookWriter::finish(QIODevice& out)
{
    // A workbook must have a sheet, so an export without any cells still gets an empty one.
    currentSheet();
    flushCells();
    // flushCells() may leave bytes in the file object's own buffer. Flushing here brings a late
    // failure, such as a full disk, to light before anything is written to out.
    if (!m_cells.flush())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot write the temporary file %1: %2")
                              .arg(QDir::toNativeSeparators(m_cells.fileName()), m_cells.errorString()));

    QList<QByteArray> prefixes;
    QList<QByteArray> suffixes;
    for (int i = 0; i < m_sheets.size(); ++i) {
        prefixes.append(sheetPrefix(i));
        suffixes.append(sheetSuffix(i));
    }
    // The sheet offsets do not change the size of the global records, so one dry run finds them.
    QList<std::uint32_t> offsets(m_sheets.size(), 0);
    std::uint64_t position = static_cast<std::uint64_t>(globals(offsets).size());
    // Each sheet starts where the one before ends: with 3000 bytes of globals and a first sheet of
    // 500 + 10000 + 30 bytes, the second starts at 13530. The limit is tested before the offset is
    // narrowed to 32 bits.
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (position > 0x7FFFFFFFull)
            throw ExportError(ExportError::TooLarge,
                              QStringLiteral("The report is too large for an Excel 97-2003 workbook."));
        offsets[i] = static_cast<std::uint32_t>(position);
        position += prefixes.at(i).size() + (m_sheets.at(i).bodyEnd - m_sheets.at(i).bodyStart) + suffixes.at(i).size();
    }
    const QByteArray global = globals(offsets);

    // By now position is the size of the whole stream, which the compound file is told in advance.
    // What the callback writes must add up to exactly that.
    CompoundFileWriter::write(out, QStringLiteral("Workbook"), position, [&](QIODevice& stream) {
        auto put = [&](const QByteArray& data) {
            if (stream.write(data) != data.size())
                throw ExportError(ExportError::CannotWrite,
                                  QStringLiteral("Cannot write the workbook: %1").arg(stream.errorString()));
        };
        put(global);
        for (int i = 0; i < m_sheets.size(); ++i) {
            put(prefixes.at(i));
            if (!m_cells.seek(m_sheets.at(i).bodyStart))
                throw ExportError(ExportError::CannotWrite, QStringLiteral("Cannot read back the staged cells."));
            qint64 left = m_sheets.at(i).bodyEnd - m_sheets.at(i).bodyStart;
            while (left > 0) {
                // A read may return less than was asked for, so the count goes down by what came.
                // An empty chunk means the data ended early, and throwing there also keeps the
                // loop from running forever.
                const QByteArray chunk = m_cells.read(qMin<qint64>(left, stagingChunk));
                if (chunk.isEmpty())
                    throw ExportError(ExportError::CannotWrite, QStringLiteral("Cannot read back the staged cells."));
                put(chunk);
                left -= chunk.size();
            }
            put(suffixes.at(i));
        }
    });
}

} // namespace qb::report
