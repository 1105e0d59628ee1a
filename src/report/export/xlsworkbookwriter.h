#pragma once

#include "bytebuffer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <memory>

class QIODevice;

namespace qb::report {

// A small writer of Excel 97-2003 workbooks (BIFF8 in a compound file). Cells are written as
// they come into a temporary file beside the destination; finish() then puts together the
// workbook's global records (fonts, formats, cell styles, sheets) and the compound file, so
// memory does not grow with the number of cells.
class XlsWorkbookWriter
{
public:
    enum class Font { Normal, Bold, Title };
    enum class HAlign { General = 0, Left = 1, Center = 2, Right = 3 };

    static constexpr int maxRows = 65536;
    static constexpr int maxColumns = 256;
    static constexpr int maxTextLength = 32767;

    // tempFolder: where the cells are staged, best the destination's folder.
    explicit XlsWorkbookWriter(const QString& tempFolder);
    ~XlsWorkbookWriter();

    // A cell style: font, number format (empty for General) and alignment. The same arguments
    // give the same index.
    int cellStyle(Font font, const QString& numberFormat, HAlign align);
    // The same with one of Excel's built-in formats, which readers know without a format record.
    int cellStyle(Font font, int builtInFormat, HAlign align);

    // Excel's built-in short date and date-time formats, shown in the reader's own locale.
    static constexpr int builtInShortDate = 14;
    static constexpr int builtInDateTime = 22;

    // How a sheet prints: paper, orientation, margins, the header and footer texts (in Excel's
    // codes: &P the page number, && an ampersand), and whether it is fitted to one page wide
    // (as many pages down as it takes).
    struct PageSetup
    {
        int paperSize = 9; // Excel's paper codes: 9 A4, 8 A3, 11 A5, 1 Letter, 5 Legal
        bool landscape = false;
        bool fitToWidth = true;
        double sideMarginInches = 0.5;
        double topMarginInches = 0.75; // to the body; the header stands in this margin
        double bottomMarginInches = 0.75;
        double headerMarginInches = 0.5; // from the paper's edge to the header
        double footerMarginInches = 0.5;
        QString header;
        QString footer;
    };
    // Applies to the sheets added from now on.
    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }

    // Starts a sheet; the name is made fit for Excel (at most 31 characters, none of []:*?/\).
    void addSheet(const QString& name);
    void setColumnWidth(int column, double widthPt);

    void text(int row, int column, const QString& value, int style);
    void number(int row, int column, double value, int style);
    void boolean(int row, int column, bool value, int style);

    // Writes the whole workbook to out. Throws ExportError on failure.
    void finish(QIODevice& out);

private:
    struct Sheet
    {
        QString name;
        qint64 bodyStart = 0;
        qint64 bodyEnd = 0;
        int rows = 0;    // last used row + 1
        int columns = 0; // last used column + 1
        QList<std::uint16_t> widths; // in 1/256 of a character, 0 for the default
        PageSetup pageSetup;
    };
    struct Style
    {
        Font font;
        int format;
        HAlign align;
    };

    void cell(std::uint16_t type, int row, int column, int style, const ByteBuffer& rest);
    void record(ByteBuffer& to, std::uint16_t type, const ByteBuffer& data) const;
    QByteArray globals(const QList<std::uint32_t>& sheetOffsets) const;
    QByteArray sheetPrefix(int index) const;
    QByteArray sheetSuffix(int index) const;
    void sharedStrings(ByteBuffer& to) const;
    void flushCells();
    Sheet& currentSheet();

    QTemporaryFile m_cells;
    ByteBuffer m_pending;
    ByteBuffer m_cellData; // the record data of the cell being written
    QList<Sheet> m_sheets;
    QList<QString> m_formats; // custom number formats, from index 164
    QList<Style> m_styles;    // cell styles, from index 16
    QHash<QString, int> m_styleIndex;
    QList<QString> m_longTexts; // texts too long for a plain text cell, kept in the shared table
    PageSetup m_pageSetup;
};

// Excel's serial day number of a date (1900 date system), or a negative number for a date Excel
// cannot show.
double excelSerialDate(int year, int month, int day);

} // namespace qb::report
