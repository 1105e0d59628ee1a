/*
 * Sorts a request into address or path and hands either to the desktop's opener, checking a path
 * itself first because openUrl answers only true or false and could not tell the failure codes
 * apart.
 */
#include "platform/desktopshell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace qb {

namespace {
bool looksLikeAddress(const QString &target)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:(//)?[^\\\\]"));
    return target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)
        || (target.contains(QLatin1String("://")) && scheme.match(target).hasMatch());
}
} // namespace

int DesktopShell::execute(const ShellRequest &request)
{
    if (request.file.isEmpty())
        return shellcode::FileNotFound;
    if (looksLikeAddress(request.file))
        return QDesktopServices::openUrl(QUrl(request.file)) ? shellcode::Success : shellcode::NoAssociation;

    // An absolute file ignores dir; a relative one starts from dir, or from the current folder
    // when dir is empty.
    QFileInfo info(request.dir.isEmpty() ? QDir::current() : QDir(request.dir), request.file);
    // For a missing "a/b.txt" the code is 2 when folder a exists, otherwise 3.
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? shellcode::FileNotFound : shellcode::PathNotFound;
    if (!info.isReadable())
        return shellcode::AccessDenied;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())) ? shellcode::Success
                                                                                   : shellcode::NoAssociation;
}

bool DesktopShell::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

} // namespace qb
