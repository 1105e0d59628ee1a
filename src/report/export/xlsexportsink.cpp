/*
 * Fills an Excel 97-2003 workbook from the calls of a layout. The first call, begin, registers the
 * styles of each column and starts a sheet; page appends rows, and end writes the workbook to the
 * export file and commits it. The row counter m_row is the next free row: nextRow hands it out,
 * going on to another sheet when one is full, and writeCell writes into the row handed out last,
 * so nextRow must run before it. An m_sheets of zero means that begin has not run.
 */
#include "xlsexportsink.h"

#include "exceldateformat.h"
#include "exporterror.h"
#include "rowlabel.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace qb::report {

namespace {

XlsWorkbookWriter::HAlign hAlign(Align align)
{
    switch (align) {
    case Align::Center: return XlsWorkbookWriter::HAlign::Center;
    case Align::Right: return XlsWorkbookWriter::HAlign::Right;
    case Align::Left: break;
    }
    return XlsWorkbookWriter::HAlign::Left;
}

// Whether writeCell writes the value as a number, date or Boolean cell (and so never uses the
// cell's text): numbers that are finite, dates from 1900 on.
bool writtenAsValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return std::isfinite(*static_cast<const double*>(v.constData()));
    case QMetaType::Float:
        return std::isfinite(v.toDouble());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        // A negative serial stands for a date without a number in Excel, which is then written as
        // text.
        return date.isValid() && excelSerialDate(date.year(), date.month(), date.day()) >= 0;
    }
    case QMetaType::QDateTime: {
        const QDate date = v.toDateTime().date();
        return date.isValid() && excelSerialDate(date.year(), date.month(), date.day()) >= 0;
    }
    default:
        return false;
    }
}

// Excel's code of a paper size, found by its measures in either orientation; A4 for any other.
int paperCode(const PageMetrics& m)
{
    struct Paper
    {
        int code;
        double shortPt, longPt;
    };
    static const Paper papers[] = {
        {9, 595.3, 841.9}, {8, 841.9, 1190.6}, {11, 419.5, 595.3}, {1, 612, 792}, {5, 612, 1008}};
    // Ordering the sides makes the orientation irrelevant: a page of 842 by 595 points is compared
    // as 595 by 842, lies within 2 points of the first entry and gets code 9.
    const double shortSide = qMin(m.pageWidthPt, m.pageHeightPt);
    const double longSide = qMax(m.pageWidthPt, m.pageHeightPt);
    for (const Paper& p : papers)
        if (std::abs(p.shortPt - shortSide) < 2 && std::abs(p.longPt - longSide) < 2)
            return p.code;
    return 9;
}

// A page header or footer in Excel's codes: the page number as &P, ampersands doubled.
QString headerCodes(const QStringList& pieces)
{
    // Ampersands are doubled before the join, so that the one in &P stays single: the pieces "Page
    // " and " of A&B" become "&LPage &P of A&&B". Two empty pieces still give the page number.
    QStringList escaped;
    for (const QString& piece : pieces)
        escaped << QString(piece).replace(QLatin1Char('&'), QLatin1String("&&"));
    const QString text = escaped.join(QLatin1String("&P"));
    return text.isEmpty() ? QString() : QLatin1String("&L") + text;
}

// The layout's page, margins and page texts, so that the sheet prints like the report: in the
// report's orientation, one page wide.
XlsWorkbookWriter::PageSetup pageSetupOf(const LayoutHeader& header)
{
    const PageMetrics& m = header.metrics;
    XlsWorkbookWriter::PageSetup setup;
    setup.paperSize = paperCode(m);
    setup.landscape = m.pageWidthPt > m.pageHeightPt;
    setup.fitToWidth = true;
    // Layout measures are points, 72 to the inch. The header starts at the page margin and the
    // rows below the header's height: a margin of 36 and a header of 18 points give 0.5 and 0.75
    // inches.
    setup.sideMarginInches = m.marginPt / 72.0;
    setup.headerMarginInches = m.marginPt / 72.0;
    setup.footerMarginInches = m.marginPt / 72.0;
    setup.topMarginInches = (m.marginPt + m.pageHeaderHeightPt) / 72.0;
    setup.bottomMarginInches = (m.marginPt + m.pageFooterHeightPt) / 72.0;
    setup.header = headerCodes(header.pageHeaderPieces);
    setup.footer = headerCodes(header.pageFooterPieces);
    return setup;
}

} // namespace

// An invalid value needs its text too, since writtenAsValue accepts none but the types it lists.
bool XlsExportSink::needsText(const QVariant& value) const
{
    return !writtenAsValue(value);
}

// The workbook writer is built from the folder of m_file, so m_file has to be declared before
// m_book.
XlsExportSink::XlsExportSink(const QString& path)
    : m_file(path)
    , m_book(std::make_unique<XlsWorkbookWriter>(m_file.folder()))
{
}

XlsExportSink::~XlsExportSink() = default;

void XlsExportSink::begin(const LayoutHeader& header)
{
    m_header = header;
    // Too many rows can continue on another sheet, but columns cannot, so the report is refused
    // before any style or sheet is made.
    if (header.columns.size() > XlsWorkbookWriter::maxColumns)
        throw ExportError(ExportError::TooLarge,
                          QStringLiteral("The report has %1 columns; an Excel 97-2003 sheet holds %2.")
                              .arg(header.columns.size())
                              .arg(XlsWorkbookWriter::maxColumns));
    using F = XlsWorkbookWriter::Font;
    for (const LayoutColumn& column : header.columns) {
        const auto align = hAlign(column.align);
        ColumnStyles s{};
        // Index 0 holds the normal style and 1 the bold one, so that writeCell can use its bold
        // flag as the index.
        for (int bold = 0; bold < 2; ++bold) {
            const F font = bold ? F::Bold : F::Normal;
            s.text[bold] = m_book->cellStyle(font, QString(), align);
            s.number[bold] = m_book->cellStyle(font, column.numberFormat, align);
            if (!column.dateFormat.isEmpty()) {
                // The column's own date format, so that the sheet shows its dates as the report.
                const QString format = excelDateFormat(column.dateFormat);
                // Dates and dates with a time share the column's format. The time stays in the
                // cell's number even where the format doesn't show it.
                s.date[bold] = s.dateTime[bold] = m_book->cellStyle(font, format, align);
            } else {
                // Otherwise Excel's built-in date formats, which Excel shows in the user's own
                // date order.
                s.date[bold] = m_book->cellStyle(font, XlsWorkbookWriter::builtInShortDate, align);
                s.dateTime[bold] =
                    m_book->cellStyle(font, XlsWorkbookWriter::builtInDateTime, align);
            }
        }
        // Both lists grow by one for each column, which lets them be indexed by column number.
        m_styles.append(s);
        m_headingStyles.append(m_book->cellStyle(F::Bold, QString(), align));
    }
    m_book->setPageSetup(pageSetupOf(header));
    m_titleStyle = m_book->cellStyle(F::Title, QString(), XlsWorkbookWriter::HAlign::Left);
    m_labelStyle = m_book->cellStyle(F::Bold, QString(), XlsWorkbookWriter::HAlign::Left);
    // The sheet is started last because its title and headings use the styles made above.
    startSheet(header.title, true);
}

// Column widths belong to a sheet and are set again for each one. With a title, row 0 is kept for
// it even if it is empty; the headings then stand in row 3 when there is a description and in row
// 2 when there is none. A continued sheet has its headings in row 0.
void XlsExportSink::startSheet(const QString& name, bool withTitle)
{
    m_book->addSheet(name);
    ++m_sheets;
    m_row = 0;
    for (int c = 0; c < m_header.columns.size(); ++c)
        m_book->setColumnWidth(c, m_header.columns.at(c).widthPt);
    if (withTitle) {
        if (!m_header.title.isEmpty())
            m_book->text(m_row, 0, m_header.title, m_titleStyle);
        ++m_row;
        if (!m_header.description.isEmpty())
            m_book->text(m_row++, 0, m_header.description, m_book->cellStyle(XlsWorkbookWriter::Font::Normal, {}, {}));
        ++m_row; // an empty row before the headings
    }
    writeHeadings();
}

void XlsExportSink::writeHeadings()
{
    // The row is taken even if all headings are empty.
    const int row = m_row++;
    for (int c = 0; c < m_header.columns.size(); ++c)
        if (!m_header.columns.at(c).heading.isEmpty())
            m_book->text(row, c, m_header.columns.at(c).heading, m_headingStyles.at(c));
}

int XlsExportSink::nextRow()
{
    // The count goes up inside startSheet, so the name uses m_sheets + 1: the second sheet of
    // "Sales" is called "Sales (2)". Its headings are written before the row returned here is
    // taken.
    if (m_row >= XlsWorkbookWriter::maxRows)
        startSheet(QStringLiteral("%1 (%2)").arg(m_header.title).arg(m_sheets + 1), false);
    return m_row++;
}

void XlsExportSink::writeCell(int column, const LayoutCell& cell, bool bold)
{
    // One less than the next free row is the row that nextRow returned last.
    const int row = m_row - 1;
    const ColumnStyles& s = m_styles.at(column);
    const QVariant& v = cell.value;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        const double d = v.toDouble();
        // Infinities and NaN have no number cell, so they leave the switch and are written as
        // text.
        if (std::isfinite(d)) {
            m_book->number(row, column, d, s.number[bold]);
            return;
        }
        break;
    }
    case QMetaType::Bool:
        m_book->boolean(row, column, v.toBool(), s.text[bold]);
        return;
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        const double serial = excelSerialDate(date.year(), date.month(), date.day());
        if (serial >= 0) {
            m_book->number(row, column, serial, s.date[bold]);
            return;
        }
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime at = v.toDateTime();
        const QDate date = at.date();
        const double serial = excelSerialDate(date.year(), date.month(), date.day());
        if (serial >= 0) {
            // Excel keeps the time as a fraction of the day: 18:00 is 64800000 milliseconds, which
            // adds 0.75 to the date's serial.
            m_book->number(row, column, serial + at.time().msecsSinceStartOfDay() / 86400000.0, s.dateTime[bold]);
            return;
        }
        break;
    }
    default:
        break;
    }
    // Everything else, and values Excel cannot hold, as the text the report shows.
    const QString text = cell.text.isEmpty() && v.isValid() && !v.isNull() ? v.toString() : cell.text;
    if (!text.isEmpty())
        m_book->text(row, column, text, s.text[bold]);
}

void XlsExportSink::writeRow(const LayoutRow& row)
{
    const int columns = m_header.columns.size();
    const bool bold = row.kind != RowKind::Detail;
    if (row.kind == RowKind::GroupHeader) {
        // A group header takes a row even without a label, which keeps the gap between groups.
        const int r = nextRow();
        if (!row.label.isEmpty())
            m_book->text(r, 0, row.label, m_labelStyle);
        return;
    }
    if (row.kind != RowKind::Detail && !row.label.isEmpty()) {
        if (leadingEmptyCells(row, columns) == 0 || columns == 0) {
            // The first column holds a total: the label goes on the line above.
            m_book->text(nextRow(), 0, row.label, m_labelStyle);
            nextRow();
        } else {
            // The first cell is empty here, so the label can share the row with the totals and,
            // unlike in a merged cell, stands in column 0 alone.
            m_book->text(nextRow(), 0, row.label, m_labelStyle);
        }
    } else {
        nextRow();
    }
    for (int c = 0; c < columns; ++c) {
        const LayoutCell& cell = cellAt(row, c);
        // Skipping empty cells also keeps the loop from writing over a label in the first column.
        if (!isEmptyCell(cell))
            writeCell(c, cell, bold);
    }
}

void XlsExportSink::page(const LayoutPage& page)
{
    if (m_sheets == 0)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("A page came before the report began."));
    // Rows of successive pages follow each other without a break, and the headings are repeated
    // only when a new sheet starts.
    for (const LayoutRow& row : page.rows)
        writeRow(row);
}

void XlsExportSink::end()
{
    if (m_sheets == 0)
        throw ExportError(ExportError::CannotWrite, QStringLiteral("The report ended before it began."));
    m_book->finish(m_file.device());
    // The writer is gone from here on, so no page may follow end.
    m_book.reset();
    m_file.commit();
}

} // namespace qb::report
