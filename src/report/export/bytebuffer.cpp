/*
 * Encodes numbers and texts as little-endian bytes appended to one growing array. Wider numbers go
 * through the narrower writers, so their byte order does not depend on the host. A counted text is
 * its length in UTF-16 units, a width flag, then the characters.
 */
#include "bytebuffer.h"

#include <QSysInfo>

#include <cstring>

namespace qb::report {

namespace {
bool fitsLatin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}
} // namespace

void ByteBuffer::u64(std::uint64_t v)
{
    u32(v & 0xFFFFFFFFu);
    u32(v >> 32);
}

void ByteBuffer::f64(double v)
{
    // Copies the bit pattern instead of converting the value: 1.0 gives 0x3FF0000000000000, stored
    // as six zero bytes, then F0 3F.
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof v);
    u64(bits);
}

void ByteBuffer::utf16(const QString& text)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        m_data.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        for (const QChar c : text)
            u16(c.unicode());
    }
}

void ByteBuffer::xlChars(const QString& text)
{
    // One character above 0xFF, such as U+20AC, switches the whole text to two bytes each; an
    // empty text gets flag 0.
    if (fitsLatin1(text)) {
        u8(0);
        char* at = grow(text.size());
        for (const QChar c : text)
            *at++ = static_cast<char>(c.unicode());
    } else {
        u8(1);
        utf16(text);
    }
}

void ByteBuffer::xlString(const QString& text)
{
    u16(static_cast<std::uint16_t>(text.size()));
    xlChars(text);
}

void ByteBuffer::shortXlString(const QString& text)
{
    u8(static_cast<std::uint8_t>(text.size()));
    xlChars(text);
}

void ByteBuffer::putU32(qsizetype at, std::uint32_t v)
{
    // Overwrites bytes already present, so at + 4 must not exceed size().
    for (int i = 0; i < 4; ++i)
        m_data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace qb::report
