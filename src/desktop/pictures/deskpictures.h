#pragma once

#include <QIcon>

namespace qb {

// The pictures of the desk windows: the list's item kinds, the tree's nodes and the toolbar's
// buttons. Each comes from the desktop's icon theme when the theme has it, so the windows look
// like the desktop's file manager; otherwise from the pictures built into the program.
enum class DeskPicture
{
    Folder,
    Desktop,
    Schedule,
    Package,
    PackageReport,
    NewFolder,
    NewReport,
    NewPackage,
    Preview,
    Delete,
    History,
    Design,
    Options,
    Help,
};

QIcon DeskIcon(DeskPicture picture);
// Only the built-in picture, whatever the theme offers.
QIcon BuiltInDeskIcon(DeskPicture picture);

} // namespace qb
