#include "exportmailer.h"

namespace qb::report {

namespace {
ExportMailer* g_exportMailer = nullptr;
} // namespace

void installExportMailer(ExportMailer* mailer)
{
    g_exportMailer = mailer;
}

ExportMailer* installedExportMailer()
{
    return g_exportMailer;
}

QString attachmentFileName(const QString& title, const QString& extension)
{
    QString name;
    for (const QChar c : title) {
        // The title comes from the report file; it must not lead the file elsewhere.
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            name += QLatin1Char('_');
        else
            name += c;
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return name.left(200) + extension;
}

} // namespace qb::report
