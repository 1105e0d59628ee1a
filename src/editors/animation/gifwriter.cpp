/*
 * Builds an animated GIF in memory. Each added frame is turned into palette indices, compressed
 * with LZW and appended to m_frames as a finished piece of the file; data() then puts the header,
 * palette and loop block before those pieces and the end mark after them. Frames therefore play in
 * the order they were added, and data() can be called without changing anything.
 */
#include "gifwriter.h"

#include <array>
#include <vector>

namespace qb {

namespace {

constexpr int PaletteBits = 4;
constexpr int PaletteSize = 1 << PaletteBits;
constexpr int MaxCode = 4095;

void putWord(QByteArray &out, int value)
{
    // GIF stores words low byte first: 249 goes out as f9 00.
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// Codes of varying width, packed from the lowest bit up, cut into blocks of at most 255 bytes.
class CodeStream
{
public:
    void write(int code, int width)
    {
        // At most 7 bits are left over from earlier codes and a code has at most 12, so 32 bits
        // are enough.
        m_bits |= quint32(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xff));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray blocks()
    {
        // The last, partly filled byte goes out with zeros in its upper bits.
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xff));
        m_count = 0;
        QByteArray out;
        for (qsizetype at = 0; at < m_bytes.size(); at += 255) {
            const QByteArray block = m_bytes.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        // An empty block ends the data.
        out.append(char(0));
        return out;
    }

private:
    QByteArray m_bytes;
    quint32 m_bits = 0;
    int m_count = 0;
};

} // namespace

GifWriter::GifWriter(int width, int height, QList<QColor> palette)
    : m_width(width), m_height(height), m_palette(std::move(palette))
{
    // The file's palette must have exactly 16 entries, so a shorter list is filled up with black
    // and a longer one cut. The black entries take part in the search for the nearest colour too.
    m_palette.resize(PaletteSize, QColor(Qt::black));
}

int GifWriter::nearest(QRgb pixel) const
{
    if (qAlpha(pixel) < 128)
        return 0;
    int best = 1;
    int bestDistance = INT_MAX;
    // The search leaves out entry 0, so an opaque pixel never turns transparent. Between equally
    // near colours the lower index wins.
    for (int i = 1; i < PaletteSize; ++i) {
        const QColor &c = m_palette[i];
        const int dr = c.red() - qRed(pixel), dg = c.green() - qGreen(pixel), db = c.blue() - qBlue(pixel);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// LZW: the longest string already in the table is followed pixel by pixel, and when it can't grow,
// its code is written and the string plus the new pixel gets the next free code. Four pixels of
// colour 1 give the codes 1, 18, 1 between the opening clear code 16 and the closing 16 and 17.
QByteArray GifWriter::compressed(const QByteArray &indices) const
{
    const int clearCode = PaletteSize;
    CodeStream stream;
    // next[code][pixel]: the code of that string followed by the pixel, 0 for none yet.
    std::vector<std::array<quint16, PaletteSize>> next(MaxCode + 1);
    const auto reset = [&] {
        for (auto &row : next)
            row.fill(0);
    };
    int codeSize = PaletteBits + 1;
    // Codes 0 to 15 are the single pixels, 16 clears the table and 17 ends the data, so the first
    // string gets 18. No string ever has code 0, which lets 0 mean none.
    int maxCode = clearCode + 1;
    stream.write(clearCode, codeSize);
    int current = -1;
    for (const char c : indices) {
        const int pixel = quint8(c);
        if (current < 0) {
            current = pixel;
        } else if (next[current][pixel]) {
            current = next[current][pixel];
        } else {
            stream.write(current, codeSize);
            next[current][pixel] = quint16(++maxCode);
            // The reader adds its entries one code later than this table does, so the width grows
            // only once the new code itself no longer fits: assigning 32 moves from 5 bits to 6.
            if (maxCode >= (1 << codeSize))
                ++codeSize;
            // Codes can't exceed 12 bits. The clear code still goes out at the old width, then
            // both sides start afresh with 5 bits.
            if (maxCode == MaxCode) {
                stream.write(clearCode, codeSize);
                reset();
                codeSize = PaletteBits + 1;
                maxCode = clearCode + 1;
            }
            current = pixel;
        }
    }
    stream.write(current, codeSize);
    stream.write(clearCode, codeSize);
    // After a clear code the reader is back at 5 bits, so the end code has that width.
    stream.write(clearCode + 1, PaletteBits + 1);
    QByteArray out;
    out.append(char(PaletteBits));
    out.append(stream.blocks());
    return out;
}

void GifWriter::addFrame(const QImage &frame, int delayCentiseconds)
{
    const QImage image = frame.convertToFormat(QImage::Format_ARGB32);
    QByteArray indices;
    indices.reserve(m_width * m_height);
    // Pixels the image doesn't cover count as transparent, so the index count always matches the
    // size written in the frame's header.
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            indices.append(char(nearest(x < image.width() && y < image.height() ? image.pixel(x, y) : 0)));

    // Graphic control: restore to the background after the frame, colour 0 transparent.
    m_frames.append("\x21\xf9\x04", 3);
    // Disposal method 2 sits above the lowest bit, which turns transparency on. Without the
    // disposal, earlier positions of a moving shape would stay visible through transparent pixels.
    m_frames.append(char((2 << 2) | 1));
    putWord(m_frames, delayCentiseconds);
    m_frames.append(char(0));
    m_frames.append(char(0));
    // The frame covers the whole picture, with no palette of its own.
    m_frames.append(char(0x2c));
    putWord(m_frames, 0);
    putWord(m_frames, 0);
    putWord(m_frames, m_width);
    putWord(m_frames, m_height);
    m_frames.append(char(0));
    m_frames.append(compressed(indices));
}

QByteArray GifWriter::data() const
{
    QByteArray out("GIF89a");
    putWord(out, m_width);
    putWord(out, m_height);
    // A global palette of 2^(3 + 1) colours, 8 bits per primary.
    out.append(char(0x80 | (7 << 4) | (PaletteBits - 1)));
    out.append(char(0));
    out.append(char(0));
    for (const QColor &c : m_palette) {
        out.append(char(c.red()));
        out.append(char(c.green()));
        out.append(char(c.blue()));
    }
    // Loop for ever.
    out.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    out.append(m_frames);
    out.append(char(0x3b));
    return out;
}

} // namespace qb
