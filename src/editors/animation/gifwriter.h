#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace qb {

// Writes an animated GIF that loops for ever, over one palette of at most 16 colours shared by
// every frame. Colour 0 of the palette is transparent. Each frame's pixels take the nearest
// palette colour, so frames drawn with the palette's colours keep them exactly.
class GifWriter
{
public:
    GifWriter(int width, int height, QList<QColor> palette);

    // A frame of the animation's size, shown for the given hundredths of a second.
    void addFrame(const QImage &frame, int delayCentiseconds);
    QByteArray data() const;

private:
    QByteArray compressed(const QByteArray &indices) const;
    int nearest(QRgb pixel) const;

    int m_width;
    int m_height;
    QList<QColor> m_palette;
    QByteArray m_frames;
};

} // namespace qb
