#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qb::report {

// Builds the little-endian binary structures of the compound file and the workbook records.
class ByteBuffer
{
public:
    void u8(std::uint8_t v) { m_data.append(static_cast<char>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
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

private:
    void xlChars(const QString& text);

    QByteArray m_data;
};

} // namespace qb::report
