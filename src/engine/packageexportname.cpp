#include "engine/packageexportname.h"

#include "engine/exportformats.h"

namespace qb {

namespace {

// Field 2 of a package report title at ">": what follows the first ">", up to the next one.
// Without ">" the whole title is its one field.
QString reportName(const QString &title)
{
    const qsizetype first = title.indexOf(u'>');
    if (first < 0)
        return title;
    const qsizetype start = first + 1;
    const qsizetype end = title.indexOf(u'>', start);
    return end < 0 ? title.mid(start) : title.mid(start, end - start);
}

} // namespace

QString PackageExportName::make(const QString &format, const QString &destination,
                                const QString &title)
{
    const ExportFormats::Group group = ExportFormats::groupOf(format);
    if (group == ExportFormats::Group::None)
        return {};
    if (group == ExportFormats::Group::Html) {
        QString stem = title;
        stem.remove(u' ').remove(u'>');
        return destination + stem + QStringLiteral(".htm");
    }
    return destination + reportName(title) + u'.' + ExportFormats::extension(group);
}

} // namespace qb
