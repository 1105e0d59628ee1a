/*
 * Turns a report's format and title into a path in the package's folder. The title is cut down to
 * a safe stem, the format's group gives the extension, and names already given out are remembered
 * in the object, so one object has to serve a whole run. The disk is not consulted: a file left
 * there by an earlier run does not count as taken.
 */
#include "engine/packageexportname.h"

#include "engine/exportformats.h"
#include "engine/safefilename.h"
#include "engine/sharedprocedures.h"

namespace qb {

namespace {

struct FileName
{
    QString stem;
    QString extension; // with its dot
};

FileName plainName(ExportFormats::Group group, const QString &title)
{
    // The title's number stays in the stem here, so "1>Sales" and "2>Sales" give 1Sales.htm and
    // 2Sales.htm without a clash.
    if (group == ExportFormats::Group::Html) {
        QString stem = title;
        stem.remove(u' ').remove(u'>');
        return {SafeFileName::from(stem), QStringLiteral(".htm")};
    }
    return {SafeFileName::from(GetField(title, 2, u'>')), u'.' + ExportFormats::extension(group)};
}

QString inFolder(const QString &destination, const QString &fileName)
{
    return destination.endsWith(u'/') ? destination + fileName : destination + u'/' + fileName;
}

// The running number a package report's title starts with ("2" of "2>Sales"); empty when the
// title has none.
QString titleNumber(const QString &title)
{
    if (!title.contains(u'>'))
        return {};
    const QString number = GetField(title, 1, u'>').trimmed();
    for (const QChar c : number)
        if (!c.isDigit())
            return {};
    return number;
}

} // namespace

PackageExportName::PackageExportName(QString destination) : m_destination(std::move(destination)) {}

QString PackageExportName::make(const QString &format, const QString &destination, const QString &title)
{
    return PackageExportName(destination).next(format, title);
}

bool PackageExportName::taken(const QString &fileName) const
{
    return m_taken.contains(fileName.toCaseFolded());
}

QString PackageExportName::next(const QString &format, const QString &title)
{
    const ExportFormats::Group group = ExportFormats::groupOf(format);
    if (group == ExportFormats::Group::None)
        return {};
    const FileName plain = plainName(group, title);
    QString fileName = plain.stem + plain.extension;
    if (taken(fileName)) {
        // An HTML name holds the number already; the others get it from the title.
        const QString number = group == ExportFormats::Group::Html ? QString() : titleNumber(title);
        fileName = number.isEmpty() ? QString() : plain.stem + QStringLiteral(" (%1)").arg(number) + plain.extension;
        // With Sales.pdf and "Sales (2).pdf" taken, another "2>Sales" fails at n = 2 and gets
        // "Sales (3).pdf". An empty name marks a title without a number and forces the first turn.
        for (int n = 2; fileName.isEmpty() || taken(fileName); ++n)
            fileName = plain.stem + QStringLiteral(" (%1)").arg(n) + plain.extension;
    }
    // Folded the same way as in taken(), or names differing only in case would slip through.
    m_taken.insert(fileName.toCaseFolded());
    return inFolder(m_destination, fileName);
}

} // namespace qb
