#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qb::report {

// Builds the little-endian binary structures of the compound file and the workbook records.
class ByteBuffer
{
public:
    void u8(std::uint8_t v) { *grow(1) = static_cast<char>(v); }
    void u16(std::uint16_t v)
    {
        char* at = grow(2);
        at[0] = static_cast<char>(v & 0xFF);
        at[1] = static_cast<char>(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        char* at = grow(4);
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void u64(std::uint64_t v);
    void f64(double v);
    void bytes(const QByteArray& data) { m_data.append(data); }
    void zeros(qsizetype count) { m_data.append(count, '\0'); }
    // Characters as UTF-16LE, without length or terminator.
    void utf16(const QString& text);

    // Excel's text with a 16-bit (XLUnicodeString) or 8-bit (ShortXLUnicodeString) character
    // count; Latin-1 texts go one byte a character, others as UTF-16.
    void xlString(const QString& text);
    void shortXlString(const QString& text);

    void putU32(qsizetype at, std::uint32_t v);

    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    void clear() { m_data.clear(); }
    // Empties the buffer but keeps its memory, for a buffer that is filled again and again.
    void reset() { m_data.resize(0); }

private:
    // Room for count more bytes at the end: a workbook is written a few bytes at a time, and
    // QByteArray's general append costs more than the bytes.
    char* grow(qsizetype count)
    {
        const qsizetype at = m_data.size();
        if (m_data.capacity() < at + count)
            m_data.reserve(qMax<qsizetype>(2 * m_data.capacity(), at + count + 64));
        m_data.resize(at + count);
        return m_data.data() + at;
    }

    void xlChars(const QString& text);

    QByteArray m_data;
};

} // namespace qb::report
