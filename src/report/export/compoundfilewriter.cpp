/*
 * Lays out a compound file front to back without seeking: header, stream data, directory sector,
 * allocation table, then extension sectors if the table outgrows the header's list. The sector
 * counts and starts are worked out before the first byte goes out, because the header already
 * points at the later parts. Sector 0 is the one right after the header, so the stream starts
 * there. The order of the writes must match the computed starts.
 */
#include "compoundfilewriter.h"

#include "bytebuffer.h"
#include "exporterror.h"

#include <QIODevice>

namespace qb::report {

namespace {

constexpr std::uint32_t sectorSize = 512;
constexpr std::uint32_t idsPerSector = sectorSize / 4;
constexpr std::uint32_t headerFatSlots = 109;
constexpr std::uint32_t minimumStreamSize = 4096; // below this a stream would go to the mini stream
constexpr std::uint32_t difSect = 0xFFFFFFFC;
constexpr std::uint32_t fatSect = 0xFFFFFFFD;
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t freeSect = 0xFFFFFFFF;
constexpr std::uint32_t noStream = 0xFFFFFFFF;

std::uint32_t sectorsFor(std::uint64_t bytes)
{
    // Rounds up: 4096 bytes take 8 sectors, 4097 take 9.
    return static_cast<std::uint32_t>((bytes + sectorSize - 1) / sectorSize);
}

void put(QIODevice& out, const QByteArray& data)
{
    // A short write is a failure too, since it would shift every sector after it.
    if (out.write(data) != data.size())
        throw ExportError(ExportError::CannotWrite,
                          QStringLiteral("Cannot write the workbook: %1").arg(out.errorString()));
}

void directoryEntry(ByteBuffer& b, const QString& name, std::uint8_t type, std::uint32_t child,
                    std::uint32_t start, std::uint64_t size)
{
    const qsizetype begin = b.size();
    // The name field is 64 bytes; cutting at 31 UTF-16 units leaves room for the terminator, which
    // the zero padding supplies.
    b.utf16(name.left(31));
    b.zeros(64 - (b.size() - begin));
    // Length in bytes with the terminator counted: "Root Entry" has 10 characters and gives 22. An
    // unused entry has 0.
    b.u16(name.isEmpty() ? 0 : static_cast<std::uint16_t>((qMin<qsizetype>(name.size(), 31) + 1) * 2));
    b.u8(type);
    b.u8(1); // black: a tree of one entry
    b.u32(noStream);
    b.u32(noStream);
    b.u32(child);
    b.zeros(16); // class id
    b.u32(0);    // state bits
    b.u64(0);    // created
    b.u64(0);    // modified
    b.u32(start);
    b.u64(size);
}

} // namespace

void CompoundFileWriter::write(QIODevice& out, const QString& streamName, std::uint64_t streamSize,
                               const std::function<void(QIODevice&)>& writeStream)
{
    const std::uint64_t storedSize = qMax<std::uint64_t>(streamSize, minimumStreamSize);
    // Version 3 files keep stream sizes in 32 bits.
    if (storedSize > 0x7FFFFFFFull)
        throw ExportError(ExportError::TooLarge,
                          QStringLiteral("The report is too large for an Excel 97-2003 workbook."));

    const std::uint32_t dataSectors = sectorsFor(storedSize);
    const std::uint32_t directorySectors = 1;
    // The allocation table describes every sector, its own and those of its extension included.
    std::uint32_t fatSectors = 1;
    std::uint32_t difatSectors = 0;
    // Adding a table sector also adds a sector to describe, so the count grows until the table
    // covers everything. A 4096-byte stream needs 8 data, 1 directory and 1 table sector; 128
    // entries cover these 10 at once.
    for (;;) {
        // Rounds up at 127 table sectors per extension sector, whose last slot is the link to the
        // next: 110 table sectors need 1, 237 need 2.
        difatSectors = fatSectors > headerFatSlots ? (fatSectors - headerFatSlots + idsPerSector - 2) / (idsPerSector - 1) : 0;
        const std::uint64_t total = std::uint64_t(dataSectors) + directorySectors + fatSectors + difatSectors;
        if (std::uint64_t(fatSectors) * idsPerSector >= total)
            break;
        ++fatSectors;
    }
    const std::uint32_t directoryStart = dataSectors;
    const std::uint32_t fatStart = directoryStart + directorySectors;
    const std::uint32_t difatStart = fatStart + fatSectors;

    ByteBuffer header;
    header.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.zeros(16);
    header.u16(0x003E); // minor version
    header.u16(0x0003); // major version: 512-byte sectors
    header.u16(0xFFFE); // little-endian
    header.u16(9);      // sector size 2^9
    header.u16(6);      // mini sector size 2^6
    header.zeros(6);
    header.u32(0); // directory sectors (always 0 in version 3)
    header.u32(fatSectors);
    header.u32(directoryStart);
    header.u32(0);      // transaction signature
    header.u32(minimumStreamSize);
    header.u32(endOfChain); // no mini allocation table
    header.u32(0);
    header.u32(difatSectors ? difatStart : endOfChain);
    header.u32(difatSectors);
    for (std::uint32_t i = 0; i < headerFatSlots; ++i)
        header.u32(i < fatSectors ? fatStart + i : freeSect);
    put(out, header.data());

    const qint64 before = out.pos();
    writeStream(out);
    // A sequential device has no position to compare, so the length is checked on seekable ones
    // only.
    if (static_cast<std::uint64_t>(out.pos() - before) != streamSize && !out.isSequential())
        throw ExportError(ExportError::CannotWrite, QStringLiteral("The workbook stream was not written whole."));
    // Fills up to the end of the reserved sectors: 5000 bytes get 120 zeros, 1000 bytes get 3096.
    put(out, QByteArray(static_cast<qsizetype>(std::uint64_t(dataSectors) * sectorSize - streamSize), '\0'));

    ByteBuffer directory;
    // The child index 1 refers to the stream's entry, which must therefore come second. The root
    // has no mini stream, hence the empty chain.
    directoryEntry(directory, QStringLiteral("Root Entry"), 5, 1, endOfChain, 0);
    // Lists the padded size: a 1000-byte stream is recorded as 4096, because a smaller figure
    // would send readers to the mini stream.
    directoryEntry(directory, streamName, 2, noStream, dataSectors ? 0 : endOfChain, storedSize);
    // An entry is 128 bytes, so two unused ones complete the 512-byte sector.
    directoryEntry(directory, QString(), 0, noStream, 0, 0);
    directoryEntry(directory, QString(), 0, noStream, 0, 0);
    put(out, directory.data());

    // The allocation table, written a sector at a time so that large workbooks need no large buffer.
    const std::uint64_t totalEntries = std::uint64_t(fatSectors) * idsPerSector;
    ByteBuffer fat;
    for (std::uint64_t sector = 0; sector < totalEntries; ++sector) {
        std::uint32_t next = freeSect;
        // Each data sector's entry names its successor: with 8 of them, entry 0 holds 1 and entry
        // 7 ends the chain.
        if (sector < dataSectors)
            next = sector + 1 == dataSectors ? endOfChain : static_cast<std::uint32_t>(sector + 1);
        else if (sector < fatStart)
            next = endOfChain; // the one directory sector
        else if (sector < difatStart)
            next = fatSect;
        else if (sector < difatStart + difatSectors)
            next = difSect;
        fat.u32(next);
        // The number of entries is a multiple of 128, so the last pass leaves nothing unwritten.
        if (fat.size() == sectorSize) {
            put(out, fat.data());
            fat.clear();
        }
    }

    // Allocation table sectors beyond the header's 109 are listed in a chain of extension sectors.
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        ByteBuffer difat;
        for (std::uint32_t i = 0; i < idsPerSector - 1; ++i) {
            // Carries on from the header's list: the first extension sector holds indexes 109 to
            // 235, the second starts at 236.
            const std::uint64_t index = headerFatSlots + std::uint64_t(d) * (idsPerSector - 1) + i;
            difat.u32(index < fatSectors ? fatStart + static_cast<std::uint32_t>(index) : freeSect);
        }
        difat.u32(d + 1 < difatSectors ? difatStart + d + 1 : endOfChain);
        put(out, difat.data());
    }
}

} // namespace qb::report
