#include "report/reportcache.h"

#include "report/reporterror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace qb::report {

namespace {

QByteArray escapedAttribute(const QString& value)
{
    QString v = value.toHtmlEscaped(); // & < > "
    return v.toUtf8();
}

// Inserts base="folder" into the <report ...> start tag of the text, if it has none.
QByteArray withBase(const QByteArray& data, const QString& folder)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() != QLatin1String("report") ||
                xml.attributes().hasAttribute(QLatin1String("base")))
                return data;
            // characterOffset() counts characters of the decoded text; the tag is found in bytes
            // by searching for "<report" before the end of the start tag.
            const QString text = QString::fromUtf8(data);
            const qsizetype tagEnd = qsizetype(xml.characterOffset());
            const qsizetype tagStart = text.lastIndexOf(QLatin1String("<report"), tagEnd - 1);
            if (tagStart < 0)
                return data;
            QString out = text;
            out.insert(tagStart + 7, QStringLiteral(" base=\"") +
                                         QString::fromUtf8(escapedAttribute(folder)) + u'"');
            return out.toUtf8();
        }
    }
    return data;
}

} // namespace

void writeCacheCopy(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!QFileInfo(sourcePath).isFile() || !source.open(QIODevice::ReadOnly))
        throw ReportError(ReportError::FileNotFound,
                          QStringLiteral("File not found: the report file \"%1\" cannot be read.")
                              .arg(sourcePath));
    const QByteArray data = source.readAll();
    const QByteArray copy = withBase(data, QFileInfo(sourcePath).absolutePath());
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(copy) != copy.size() || !target.commit())
        throw ReportError(ReportError::FileAccess,
                          QStringLiteral("The report cannot be copied to \"%1\": %2.")
                              .arg(targetPath, target.errorString()));
}

} // namespace qb::report
