#include "bytebuffer.h"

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

void ByteBuffer::u16(std::uint16_t v)
{
    u8(v & 0xFF);
    u8(v >> 8);
}

void ByteBuffer::u32(std::uint32_t v)
{
    u16(v & 0xFFFF);
    u16(v >> 16);
}

void ByteBuffer::u64(std::uint64_t v)
{
    u32(v & 0xFFFFFFFFu);
    u32(v >> 32);
}

void ByteBuffer::f64(double v)
{
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof v);
    std::memcpy(&bits, &v, sizeof v);
    u64(bits);
}

void ByteBuffer::utf16(const QString& text)
{
    for (const QChar c : text)
        u16(c.unicode());
}

void ByteBuffer::xlChars(const QString& text)
{
    if (fitsLatin1(text)) {
        u8(0);
        for (const QChar c : text)
            u8(static_cast<std::uint8_t>(c.unicode()));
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
    for (int i = 0; i < 4; ++i)
        m_data[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace qb::report
