#pragma once

#include <QDateTime>
#include <QString>

namespace qb {

// The file a single schedule's HTML export is written to: the program folder's `output` folder,
// the report's title without blanks, the hours since 2002-01-01 00:00 local time, ".htm".
// Two exports of one report within the same hour share the name; the later one overwrites.
class HtmlFileName
{
public:
    static QString make(const QString &programDir, const QString &reportTitle,
                        const QDateTime &nowLocal);

    // Whole hour boundaries passed since 2002-01-01 00:00, counted on the wall clock.
    static qint64 hoursSince2002(const QDateTime &nowLocal);

    // The title as it goes into the file name: without blanks, and made safe as a file name
    // (SafeFileName), since a title is text the report's author typed: the export always lands
    // inside `output` and never beside it or above it.
    static QString fileStem(const QString &reportTitle);
};

} // namespace qb
