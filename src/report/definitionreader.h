#pragma once

#include "report/reportdefinition.h"

#include <QByteArray>
#include <QString>

namespace qb::report {

// Reads a report definition file (.rpt, XML; see docs/report-format.md). Every fault is a
// ReportError naming the file, the line and what is wrong: FileNotFound for a missing or
// unreadable file, InvalidDefinition for anything else.
class DefinitionReader
{
public:
    // baseFolder, when not empty, is where relative data paths are looked for first; it
    // overrides the file's own base attribute.
    static ReportDefinition readFile(const QString& path, const QString& baseFolder = {});
    // The same for a definition held in memory; fileName is only used in messages and to
    // resolve relative paths.
    static ReportDefinition readData(const QByteArray& data, const QString& fileName,
                                     const QString& baseFolder = {});
    // FileNotFound unless the path names a regular file (or a link to one): a missing path
    // "does not exist"; a folder or a device is there but "is not a report file", which is what
    // the one who typed it needs to hear.
    static void requireReportFile(const QString& path);
};

} // namespace qb::report
