/*
 * Sorts a stored format name into a group, from which the export code and the file extension
 * follow: "DHTML" falls into Group::Html, which gives 32 and "htm".
 */
#include "engine/exportformats.h"

namespace qb {

ExportFormats::Group ExportFormats::groupOf(const QString &name)
{
    if (name == u"Acrobat" || name == u"PDF" || name == u"Acrobat Format (PDF)")
        return Group::Pdf;
    if (name == u"RTF" || name == u"Rich Text")
        return Group::RichText;
    if (name == u"Excel" || name == u"MS Excel")
        return Group::Excel;
    if (name == u"HTML" || name == u"DHTML")
        return Group::Html;
    if (name == u"WinWord" || name == u"MS Word")
        return Group::Word;
    // Unknown and empty names end here, and so get code 0 and no extension.
    return Group::None;
}

int ExportFormats::formatType(Group group)
{
    // There is no default label, so a compiler can warn when a new group lacks its case.
    switch (group) {
    case Group::Pdf: return 31;
    case Group::RichText: return 35;
    case Group::Excel: return 27;
    case Group::Html: return 32;
    case Group::Word: return 14;
    case Group::None: break;
    }
    return 0;
}

QString ExportFormats::extension(Group group)
{
    switch (group) {
    case Group::Pdf: return QStringLiteral("pdf");
    case Group::RichText: return QStringLiteral("rtf");
    case Group::Excel: return QStringLiteral("xls");
    case Group::Html: return QStringLiteral("htm");
    case Group::Word: return QStringLiteral("doc");
    case Group::None: break;
    }
    return {};
}

} // namespace qb
