#pragma once

#include <QString>

namespace qb::report {

// The export format codes of ExportOptions::FormatType.
namespace ExportFormatTypes {
constexpr int Word = 14;
constexpr int Excel = 27;
constexpr int ExcelDataOnly = 29; // the same workbook without group and total rows
constexpr int PDF = 31;
constexpr int HTML = 32;
constexpr int RichText = 35;
} // namespace ExportFormatTypes

namespace ExportDestinationTypes {
constexpr int DiskFile = 1;
constexpr int Mail = 2; // written to a temporary file and handed to the installed ExportMailer
} // namespace ExportDestinationTypes

// How Report::Export writes. The program sets these fields by name before each export.
struct ExportOptions
{
    int FormatType = 0;
    int DestinationType = ExportDestinationTypes::DiskFile;
    QString DiskFileName; // the file of every format but HTML
    QString HTMLFileName; // the file of an HTML export
    QString MailToList;   // recipients, each followed by ";" (a single one may omit it)
    QString MailSubject;
    QString MailMessage;

    // Excel, in the order the program sets them (true, false, false, 4, false):
    bool ExcelTabHasColumnHeadings = true;   // a first row with the column headings
    bool ExcelUseTabularFormat = false;      // details only: no group, footer or title rows
    bool ExcelCreatePageBreaks = false;      // one worksheet per page instead of one for all
    int ExcelAreaType = 4;                   // 4 the whole report; 1 the details only
    bool ExcelUseWorksheetFunctions = false; // totals written as SUM/COUNT/... formulas

    // HTML (the package runs set both false):
    bool HTMLEnableSeparatedPages = false; // one file per page (name_2.htm, ...) instead of one
    bool HTMLHasPageNavigator = false;     // links between the pages of a separated export
};

} // namespace qb::report
