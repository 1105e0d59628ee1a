/*
 * Turns a picture's identifier into an icon: the theme's when the desktop has one, otherwise one
 * assembled from the built-in files. Both routes take their names from the one table in namesOf.
 */
#include "desktop/pictures/deskpictures.h"

#include <QString>

namespace qb {

namespace {

struct Names
{
    const char *theme;   // the freedesktop.org icon name
    const char *builtIn; // the file stem of the built-in picture
};

// An empty theme name marks a picture that comes only from the built-in files; the built-in stem
// is filled in for every value.
Names namesOf(DeskPicture picture)
{
    switch (picture) {
    case DeskPicture::Folder:
        return {"folder", "folder"};
    case DeskPicture::Desktop:
        return {"user-desktop", "desktop"};
    case DeskPicture::Schedule:
        return {"x-office-document", "schedule"};
    case DeskPicture::Package:
        return {"package-x-generic", "package"};
    case DeskPicture::PackageReport:
        return {"x-office-spreadsheet", "packagereport"};
    case DeskPicture::NewFolder:
        return {"folder-new", "newfolder"};
    case DeskPicture::NewReport:
        return {"document-new", "newreport"};
    // No standard name says "new package"; the built-in picture does.
    case DeskPicture::NewPackage:
        return {"", "newpackage"};
    case DeskPicture::Preview:
        return {"document-print-preview", "preview"};
    case DeskPicture::Delete:
        return {"edit-delete", "delete"};
    case DeskPicture::History:
        return {"document-open-recent", "history"};
    case DeskPicture::Design:
        return {"document-properties", "design"};
    case DeskPicture::Options:
        return {"preferences-system", "options"};
    case DeskPicture::Help:
        return {"help-contents", "help"};
    }
    // Reached only by a value outside the enumerators, which then gets the folder picture.
    return {"", "folder"};
}

} // namespace

QIcon BuiltInDeskIcon(DeskPicture picture)
{
    QIcon icon;
    const QString stem = QLatin1String(namesOf(picture).builtIn);
    // Stems and sizes must match the files that drawdeskpictures.cpp writes; Folder at size 16
    // gives ":/desk/folder-16.png".
    for (int size : {16, 24, 32, 48})
        icon.addFile(QStringLiteral(":/desk/%1-%2.png").arg(stem).arg(size), QSize(size, size));
    return icon;
}

QIcon DeskIcon(DeskPicture picture)
{
    const QString theme = QLatin1String(namesOf(picture).theme);
    // The empty name is tested first, so NewPackage goes straight to its built-in picture.
    if (theme.isEmpty() || !QIcon::hasThemeIcon(theme))
        return BuiltInDeskIcon(picture);
    return QIcon::fromTheme(theme);
}

} // namespace qb
