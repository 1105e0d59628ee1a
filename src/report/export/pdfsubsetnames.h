#pragma once

class QIODevice;

namespace qb::report {

// Qt's PDF writer embeds each font as a subset of the glyphs used and tags the subset in the
// font descriptor's name (ABCDEF+DejaVuSans), but not in the fonts' BaseFont, where readers
// look for the tag to tell a subset from a whole font. This copies a PDF from in to out with
// the tag added to each such BaseFont and the cross-reference table moved to match. A file laid
// out otherwise (no plain cross-reference table, no tagged descriptor) is copied as it is.
// Throws ExportError when in cannot be read or out cannot be written.
void copyWithSubsetFontNames(QIODevice& in, QIODevice& out);

} // namespace qb::report
