/*
 * Copies a report definition while rewriting the base attribute of its root element, so that
 * relative data paths still lead to the source's folder. The XML reader only locates the root's
 * start tag and decodes its attributes; the edit itself is made on the text, which leaves
 * everything outside that tag as written. writeCacheCopy reads the source, passes it through
 * withBaseFolder and replaces the target in one step.
 */
#include "report/reportcache.h"

#include "report/definitionreader.h"
#include "report/reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace qb::report {

namespace {

QString xmlAttributeText(const QString& text)
{
    QString out = text;
    // The ampersand goes first; later it would also escape the ones just added, turning "&lt;"
    // into "&amp;lt;".
    out.replace(u'&', QLatin1String("&amp;"))
        .replace(u'<', QLatin1String("&lt;"))
        .replace(u'>', QLatin1String("&gt;"))
        .replace(u'"', QLatin1String("&quot;"));
    return out;
}

} // namespace

QByteArray withBaseFolder(const QByteArray& definition, const QString& folder)
{
    const QString text = QString::fromUtf8(definition);
    QXmlStreamReader xml(text);
    // Skips whatever precedes the root, such as the XML declaration and comments.
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (xml.hasError() || !xml.isStartElement() || xml.name() != QLatin1String("report"))
        return definition;
    // The root's start tag ends where the reader stands; it begins at the last "<" before that.
    const qsizetype tagEnd = qsizetype(xml.characterOffset());
    // A raw "<" may not stand inside an attribute value, so the search cannot stop within the tag.
    const qsizetype tagStart = text.lastIndexOf(u'<', tagEnd - 1);
    if (tagStart < 0)
        return definition;

    // A relative base "../data" with folder "/reports" becomes "/data".
    QString base = xml.attributes().value(QLatin1String("base")).toString().trimmed();
    if (base.isEmpty())
        base = folder;
    else if (QDir::isRelativePath(base))
        base = QDir::cleanPath(QDir(folder).filePath(base));
    else
        return definition; // an author's absolute base holds wherever the file lies

    QString tag = text.mid(tagStart, tagEnd - tagStart);
    // The 1 stands for the "<": in "<report" the name ends at 7. The qualified name includes a
    // prefix if there is one.
    const qsizetype nameEnd = 1 + xml.qualifiedName().size();
    static const QRegularExpression existing(
        QStringLiteral("\\sbase\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    // The old attribute is removed first because XML forbids the same attribute twice. It lies
    // behind the element name, so nameEnd stays valid.
    tag.remove(existing);
    tag.insert(nameEnd, QLatin1String(" base=\"") + xmlAttributeText(base) + u'"');
    return (text.left(tagStart) + tag + text.mid(tagEnd)).toUtf8();
}

void writeCacheCopy(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    DefinitionReader::requireReportFile(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw ReportError(ReportError::FileNotFound,
                          QStringLiteral("File not found: the report file \"%1\" cannot be read.")
                              .arg(sourcePath));
    const QByteArray data = source.readAll();
    const QByteArray copy = withBaseFolder(data, QFileInfo(sourcePath).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // copy leaves an existing target as it was.
    QSaveFile target(targetPath);
    // The steps run in this order and stop at the first failure; a short write counts as one and
    // is never committed.
    if (!target.open(QIODevice::WriteOnly) || target.write(copy) != copy.size() || !target.commit())
        throw ReportError(ReportError::FileAccess,
                          QStringLiteral("The report cannot be copied to \"%1\": %2.")
                              .arg(targetPath, target.errorString()));
}

} // namespace qb::report
