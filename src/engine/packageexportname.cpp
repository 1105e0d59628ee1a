#include "engine/packageexportname.h"

#include "engine/exportformats.h"
#include "engine/safefilename.h"
#include "engine/sharedprocedures.h"

namespace qb {

QString PackageExportName::make(const QString &format, const QString &destination,
                                const QString &title)
{
    const ExportFormats::Group group = ExportFormats::groupOf(format);
    if (group == ExportFormats::Group::None)
        return {};
    if (group == ExportFormats::Group::Html) {
        QString stem = title;
        stem.remove(u' ').remove(u'>');
        return destination + SafeFileName::from(stem) + QStringLiteral(".htm");
    }
    return destination + SafeFileName::from(GetField(title, 2, u'>')) + u'.' + ExportFormats::extension(group);
}

} // namespace qb
