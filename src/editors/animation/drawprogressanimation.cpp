// Draws the animation the package wizard's progress window plays while a package is stored: a
// report page after another flies from the stack of reports into the package. Written at build
// time as an animated GIF beside qbx.
//
// drawprogressanimation <file.gif>

#include "gifwriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

// At 15 twips to the pixel, 3735 / 15 = 249 and 735 / 15 = 49.
constexpr int Width = 249; // 3735 x 735 twips
constexpr int Height = 49;
constexpr int Frames = 24;
// With 24 frames, one pass of the loop takes 24 * 6 = 144 hundredths of a second.
constexpr int DelayCentiseconds = 6;

// The frames are drawn in these colours alone, and main() hands the same ones to the writer as its
// palette. A colour added here but not there would come out as the nearest one that is there.
const QColor White(0xff, 0xff, 0xff);
const QColor Outline(0x40, 0x40, 0x40);
const QColor Lines(0xb0, 0xb8, 0xc8);
const QColor Heading(0x2b, 0x57, 0x9a);
const QColor Box(0xd9, 0xa4, 0x41);
const QColor BoxDark(0x9a, 0x6a, 0x1e);
const QColor Shadow(0x80, 0x80, 0x80);
const QColor Trail(0x9f, 0xb7, 0xdb);

// Margin, heading and line spacing shrink with the page, but keep a floor of 2 or 3 pixels so that
// the smallest flying page still shows them.
void drawPage(QPainter &p, const QRect &page)
{
    p.setPen(Outline);
    p.setBrush(White);
    p.drawRect(page);
    p.setPen(Qt::NoPen);
    p.setBrush(Heading);
    const int margin = qMax(2, page.width() / 6);
    p.drawRect(page.left() + margin, page.top() + margin, page.width() - 2 * margin, qMax(2, page.height() / 8));
    p.setBrush(Lines);
    // For the 22 x 28 page of the stack the margin is 3 and the step 4, so lines fall 10, 14, 18
    // and 22 pixels below its top. Each is 16 wide, or 10 where y / 3 is odd.
    for (int y = page.top() + margin + page.height() / 4; y < page.bottom() - margin; y += qMax(3, page.height() / 6))
        p.drawRect(page.left() + margin, y, (page.width() - 2 * margin) * ((y / 3) % 2 ? 2 : 3) / 3, 1);
}

void drawStack(QPainter &p)
{
    // From the rearmost page to the front one, so that each covers the one behind it and leaves a
    // 3 pixel edge showing.
    for (int i = 3; i >= 0; --i)
        drawPage(p, QRect(10 + 3 * i, 10 + 3 * i, 22, 28));
}

// Called twice for each frame, with the flying page drawn in between: the flaps end up behind the
// page and the box in front of it, which makes the page seem to drop in.
void drawPackage(QPainter &p, bool back)
{
    const QRect body(202, 20, 38, 24);
    if (back) {
        // The open flaps behind the falling page.
        p.setPen(Outline);
        p.setBrush(BoxDark);
        p.drawPolygon(QPolygon({QPoint(body.left(), body.top()), QPoint(body.left() + 8, body.top() - 9),
                                QPoint(body.right() - 8, body.top() - 9), QPoint(body.right(), body.top())}));
        return;
    }
    p.setPen(Outline);
    p.setBrush(Box);
    p.drawRect(body);
    p.setPen(BoxDark);
    p.drawLine(body.left() + 1, body.top() + 8, body.right() - 1, body.top() + 8);
    p.setPen(Shadow);
    p.drawLine(body.left() + 2, body.bottom() + 1, body.right() + 1, body.bottom() + 1);
}

QImage frame(int n)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Smoothed edges would bring in blended colours that the palette lacks.
    p.setRenderHint(QPainter::Antialiasing, false);

    const double t = double(n) / Frames;
    // An arc from (34, 26) to (212, 26) for s from 0 to 1, rising 20 pixels to its top at (123, 6)
    // when s is 0.5.
    const auto along = [](double s) { return QPointF(34 + (212 - 34) * s, 26 - std::sin(M_PI * s) * 20); };
    // The dotted way the pages go.
    p.setPen(Qt::NoPen);
    p.setBrush(Trail);
    for (int d = 1; d < 12; ++d) {
        const QPointF at = along(d / 12.0);
        p.drawRect(int(at.x()), int(at.y()) + 8, 2, 2);
    }
    drawStack(p);
    drawPackage(p, true);
    const double scale = 1.0 - 0.45 * t;
    const QPointF at = along(t);
    const int w = int(22 * scale), h = int(28 * scale);
    // Halfway, the page is 17 x 21 and its top lies at 6 - 10 + 6 = 2; without the added 6 it
    // would stick out above the picture.
    drawPage(p, QRect(int(at.x()) - w / 2, int(at.y()) - h / 2 + 6, w, h));
    drawPackage(p, false);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawprogressanimation <file.gif>\n");
        return 2;
    }
    // The transparent colour has to come first, because the writer treats entry 0 as transparent.
    qb::GifWriter gif(Width, Height, {Qt::transparent, White, Outline, Lines, Heading, Box, BoxDark, Shadow, Trail});
    for (int n = 0; n < Frames; ++n)
        gif.addFrame(frame(n), DelayCentiseconds);
    QFile out(QFile::decodeName(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(gif.data()) < 0) {
        std::fprintf(stderr, "drawprogressanimation: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
