#pragma once

namespace qb {

// The command codes of a desk window's dispatcher ComAction. The toolbar sends its button's
// position plus 1, so the separators' positions (5 and 8) are codes that do nothing.
enum DeskAction : int
{
    DeskActNewFolder = 2,
    DeskActNewReport = 3,
    DeskActNewPackage = 4,
    DeskActNone = 5,
    DeskActPreview = 6,
    DeskActDelete = 7,
    DeskActHistory = 9,
    DeskActDesign = 10,
    DeskActOptions = 11,
    DeskActHelp = 12,
};

// The positions of Toolbar1's buttons, from 1; a separator takes a position too.
enum DeskToolbarPosition : int
{
    DeskButtonNewFolder = 1,
    DeskButtonNewReport = 2,
    DeskButtonNewPackage = 3,
    DeskButtonPreview = 5,
    DeskButtonDelete = 6,
    DeskButtonHistory = 8,
    DeskButtonDesign = 9,
    DeskButtonOptions = 10,
    DeskButtonHelp = 11,
    DeskToolbarPositions = 11,
};

} // namespace qb
