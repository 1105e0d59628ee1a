/*
 * Maps a format code to its file extension; both Excel codes share "xls", and
 * createMailExportSink() takes the empty result as the sign of an unknown code.
 */
#include "report/exportsinks.h"

namespace qb::report {

QString exportFileExtension(int formatType)
{
    switch (formatType) {
    case ExportFormatTypes::PDF:
        return QStringLiteral("pdf");
    case ExportFormatTypes::RichText:
        return QStringLiteral("rtf");
    case ExportFormatTypes::Excel:
    case ExportFormatTypes::ExcelDataOnly:
        return QStringLiteral("xls");
    case ExportFormatTypes::HTML:
        return QStringLiteral("htm");
    case ExportFormatTypes::Word:
        return QStringLiteral("doc");
    default:
        return {};
    }
}

} // namespace qb::report
