#include "engine/lookups.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/programfolder.h"
#include "engine/recordset.h"
#include "engine/selectrows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <limits>

namespace qb {

namespace {

qint16 toInt16(const QVariant &value)
{
    const qlonglong id = value.toLongLong();
    if (id > std::numeric_limits<qint16>::max() || id < std::numeric_limits<qint16>::min())
        throw EngineError::overflow();
    return static_cast<qint16>(id);
}

QString xmlAttributeText(const QString &text)
{
    QString out = text;
    out.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;"))
        .replace(u'>', QLatin1String("&gt;")).replace(u'"', QLatin1String("&quot;"));
    return out;
}

// Whether a schedule of another report file runs the copy at this cache path.
bool usedByAnotherReport(const QString &cachePath, const QString &original)
{
    Connection db;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ReportScheduler WHERE ReportPath = ? "
                                    "COLLATE BINARY AND OriginalPath <> ? COLLATE BINARY"),
                     {cachePath, original})
               .toInt() > 0;
}

} // namespace

qint16 GetFolderID(const QString &FolderName)
{
    RecordSet rs(QStringLiteral("SELECT FolderID FROM Folders WHERE FolderName = ?"), {FolderName});
    return rs.eof() ? 0 : toInt16(rs.field(QStringLiteral("FolderID")));
}

qint16 GetReportID(const QString &Title, const QString &Parent)
{
    RecordSet rs(QStringLiteral("SELECT ReportID FROM ReportScheduler WHERE ReportTitle = ? AND Parent = ?"),
                 {Title, Parent});
    return rs.eof() ? 0 : toInt16(rs.field(QStringLiteral("ReportID")));
}

bool FolderNameFree(const QString &Name)
{
    RecordSet rs(QStringLiteral("SELECT COUNT(*) FROM Folders WHERE FolderName = ?"), {Name});
    const bool taken = rs.field(0).toInt() > 0 || Name.toUpper() == QLatin1String("DESKTOP");
    return !taken;
}

void FillDesk(const QString &FolderName, DeskList &DeskForm, int FolderID)
{
    DeskForm.setCaption(FolderName);
    {
        RecordSet rs(QStringLiteral("SELECT ReportID, ReportTitle FROM ReportScheduler WHERE Parent = ? "
                                    "ORDER BY ReportTitle"),
                     {FolderName});
        DeskForm.clearItems();
        for (; !rs.eof(); rs.moveNext())
            DeskForm.addItem(QLatin1String("pk") + rs.text(QStringLiteral("ReportID")),
                             rs.text(QStringLiteral("ReportTitle")), DeskList::DeskIconSchedule);
    }
    {
        RecordSet rs(QStringLiteral("SELECT FolderName, FolderID FROM Folders WHERE Parent = ? ORDER BY FolderID"),
                     {FolderID});
        for (; !rs.eof(); rs.moveNext())
            DeskForm.addItem(rs.text(QStringLiteral("FolderName")) + u'^' + rs.text(QStringLiteral("FolderID")),
                             rs.text(QStringLiteral("FolderName")), DeskList::DeskIconFolder);
    }
    if (FolderID == 0)
        DeskForm.AddBatches();
}

QByteArray WithBaseFolder(const QByteArray &definition, const QString &folder)
{
    const QString text = QString::fromUtf8(definition);
    QXmlStreamReader xml(text);
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (xml.hasError() || !xml.isStartElement())
        return definition;
    // The root's start tag ends where the reader stands; it begins at the last "<" before that.
    const qsizetype tagEnd = xml.characterOffset();
    const qsizetype tagStart = text.lastIndexOf(u'<', tagEnd - 1);
    if (tagStart < 0)
        return definition;

    QString base = xml.attributes().value(QLatin1String("base")).toString().trimmed();
    if (base.isEmpty())
        base = folder;
    else if (QDir::isRelativePath(base))
        base = QDir::cleanPath(QDir(folder).filePath(base));
    else
        return definition; // an author's absolute base holds wherever the file lies

    QString tag = text.mid(tagStart, tagEnd - tagStart);
    const qsizetype nameEnd = 1 + xml.qualifiedName().size();
    static const QRegularExpression existing(QStringLiteral("\\sbase\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
    tag.remove(existing);
    tag.insert(nameEnd, QLatin1String(" base=\"") + xmlAttributeText(base) + u'"');
    return (text.left(tagStart) + tag + text.mid(tagEnd)).toUtf8();
}

QString CacheReport(const QString &Path)
{
    const QFileInfo source(Path);
    QFile in(Path);
    if (!in.open(QIODevice::ReadOnly))
        throw EngineError(EngineError::FileNotFoundNumber, QStringLiteral("File not found: %1").arg(Path));
    const QByteArray copy = WithBaseFolder(in.readAll(), source.absolutePath());

    const QDir cache(ProgramFile(QStringLiteral("Cache")));
    if (!cache.exists())
        throw EngineError(EngineError::PathFileAccessNumber,
                          QStringLiteral("Path not found: %1").arg(cache.path()));
    const QString original = source.absoluteFilePath();
    QString target = cache.filePath(source.fileName());
    for (int n = 2; usedByAnotherReport(target, original); ++n)
        target = cache.filePath(source.completeBaseName() + u'-' + QString::number(n)
                                + (source.suffix().isEmpty() ? QString() : u'.' + source.suffix()));

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(copy) != copy.size() || !out.commit())
        throw EngineError(EngineError::PathFileAccessNumber,
                          QStringLiteral("Path/File access error: %1").arg(target));
    return target;
}

} // namespace qb
