#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;

namespace qb::report {

// Writes a compound file (the container of Excel 97-2003 workbooks) that holds one stream under
// the root storage. The size of the stream must be known before it is written, because the
// sector allocation table follows the data; callers stage large streams in a temporary file.
class CompoundFileWriter
{
public:
    // writeStream must write exactly streamSize bytes to the device it is given. Streams shorter
    // than 4096 bytes are padded with zeros so that they live in normal sectors. Throws
    // ExportError when the stream is too large for the format or a write fails.
    static void write(QIODevice& out, const QString& streamName, std::uint64_t streamSize,
                      const std::function<void(QIODevice&)>& writeStream);
};

} // namespace qb::report
