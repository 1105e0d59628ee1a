// Draws the desk windows' own pictures (the fallbacks for desktops whose icon theme lacks them)
// into the folder named on the command line, at every size the windows use. The build runs it
// and compiles the pictures into the program, so no picture file is kept in the sources.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Every picture is drawn on a 32 by 32 grid and scaled to the size asked for.
constexpr double Grid = 32.0;

// The width is in grid units and scales with the picture: 1.0 becomes half a pixel at size 16 and
// one and a half at size 48.
QPen outline(const QColor &colour, double width = 1.0)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The two ends are grid coordinates, not fractions of a shape, so callers pass the top and bottom
// of what they fill. Beyond the ends the end colours continue.
QLinearGradient vertical(double top, double bottom, const QColor &upper, const QColor &lower)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, upper);
    g.setColorAt(1, lower);
    return g;
}

// The details are sized for a folder 28 units wide and shrink with s; a width of 25 gives s of
// about 0.89. The height is not scaled, so the body simply fills what is left of the rectangle.
void folder(QPainter &p, const QRectF &r)
{
    // The tab behind, then the body in front of it.
    const double s = r.width() / 28.0;
    QPainterPath tab;
    tab.addRoundedRect(QRectF(r.left(), r.top(), 12 * s, 6 * s), 1.5 * s, 1.5 * s);
    p.setPen(outline(QColor(0xa0, 0x6c, 0x10), 1.0));
    p.setBrush(QColor(0xe0, 0x9c, 0x24));
    p.drawPath(tab);
    QPainterPath body;
    // Starts 3 units below the top while the tab is 6 high, so the body covers the tab's lower
    // half. The tab's pen is still set and outlines the body too.
    body.addRoundedRect(QRectF(r.left(), r.top() + 3 * s, r.width(), r.height() - 3 * s), 2 * s, 2 * s);
    p.setBrush(vertical(r.top() + 3 * s, r.bottom(), QColor(0xfc, 0xd4, 0x6c), QColor(0xec, 0xa8, 0x2c)));
    p.drawPath(body);
    // A translucent white line just under the body's upper edge serves as a highlight.
    p.setPen(outline(QColor(255, 255, 255, 150), 1.0));
    p.drawLine(QPointF(r.left() + 2 * s, r.top() + 5.5 * s), QPointF(r.right() - 2 * s, r.top() + 5.5 * s));
}

// Draws a sheet with its top right corner folded over. Pass false for lines when the caller fills
// the page itself, as packageReport does.
void page(QPainter &p, const QRectF &r, bool lines = true)
{
    const double fold = r.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(r.topLeft());
    sheet.lineTo(r.right() - fold, r.top());
    sheet.lineTo(r.right(), r.top() + fold);
    sheet.lineTo(r.bottomRight());
    sheet.lineTo(r.bottomLeft());
    sheet.closeSubpath();
    p.setPen(outline(QColor(0x70, 0x78, 0x80)));
    p.setBrush(vertical(r.top(), r.bottom(), QColor(0xff, 0xff, 0xff), QColor(0xe4, 0xe8, 0xec)));
    p.drawPath(sheet);
    // The path is left open: filling closes it by itself, while the pen draws only the two inner
    // edges, since the diagonal was already drawn with the sheet.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(0xd0, 0xd6, 0xdc));
    p.drawPath(corner);
    if (!lines)
        return;
    p.setPen(outline(QColor(0x9a, 0xa4, 0xae), 1.2));
    // The lines start below the fold and stop short of the bottom edge. For the 19 by 25 page at
    // (4.5, 1.5) the fold is 5.7, so they run from 10.2 in steps of 3.5 to 24.2, five in all.
    for (double y = r.top() + fold + 3; y < r.bottom() - 2; y += 3.5)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void clock(QPainter &p, const QPointF &c, double radius)
{
    // The light centre sits up and to the left of the middle, which makes the face look round.
    QRadialGradient face(c - QPointF(radius / 3, radius / 3), radius * 1.4);
    face.setColorAt(0, QColor(0x8e, 0xc4, 0xf4));
    face.setColorAt(1, QColor(0x2a, 0x6e, 0xbc));
    p.setPen(outline(QColor(0x1a, 0x4a, 0x84), 1.0));
    p.setBrush(face);
    p.drawEllipse(c, radius, radius);
    p.setPen(outline(Qt::white, radius / 4.5));
    // The longer hand points up and the shorter one right, so the clock reads three. Hand width
    // and lengths follow the radius.
    p.drawLine(c, c + QPointF(0, -radius * 0.62));
    p.drawLine(c, c + QPointF(radius * 0.5, 0));
}

void box(QPainter &p, const QRectF &r)
{
    // The depth is both the height of the lid and the width of the side face, so slanted edges run
    // at 45 degrees. A height of 22 gives 6.6.
    const double depth = r.height() * 0.3;
    QPainterPath top;
    top.moveTo(r.left(), r.top() + depth);
    top.lineTo(r.left() + depth, r.top());
    top.lineTo(r.right(), r.top());
    top.lineTo(r.right() - depth, r.top() + depth);
    top.closeSubpath();
    QPainterPath side;
    side.moveTo(r.right() - depth, r.top() + depth);
    side.lineTo(r.right(), r.top());
    side.lineTo(r.right(), r.bottom() - depth);
    side.lineTo(r.right() - depth, r.bottom());
    side.closeSubpath();
    const QRectF front(r.left(), r.top() + depth, r.width() - depth, r.height() - depth);
    p.setPen(outline(QColor(0x7a, 0x50, 0x24)));
    p.setBrush(QColor(0xe8, 0xc0, 0x88));
    p.drawPath(top);
    p.setBrush(QColor(0xb8, 0x84, 0x48));
    p.drawPath(side);
    p.setBrush(vertical(front.top(), front.bottom(), QColor(0xdc, 0xa8, 0x68), QColor(0xc8, 0x92, 0x52)));
    p.drawRect(front);
    // The tape across the lid and down the front.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xe4, 0xb8));
    const double tape = front.width() * 0.16;
    const double mid = front.center().x();
    p.drawRect(QRectF(mid - tape / 2, front.top() + 0.5, tape, front.height() * 0.4));
    QPainterPath lid;
    // The tape on the lid is shifted right by the depth from front to back, so it runs parallel to
    // the lid's slanted edges and meets the strip on the front.
    lid.moveTo(mid - tape / 2, front.top());
    lid.lineTo(mid - tape / 2 + depth, r.top());
    lid.lineTo(mid + tape / 2 + depth, r.top());
    lid.lineTo(mid + tape / 2, front.top());
    lid.closeSubpath();
    p.drawPath(lid);
}

// Must be drawn after the picture it marks, as it covers the lower right corner. With its outline
// the disc reaches 31.5, just inside the 32 unit grid.
void badgePlus(QPainter &p)
{
    const QPointF c(24, 24);
    p.setPen(outline(QColor(0x1e, 0x6e, 0x1e), 1.0));
    p.setBrush(QColor(0x3c, 0xb0, 0x3c));
    p.drawEllipse(c, 7, 7);
    p.setPen(outline(Qt::white, 2.6));
    p.drawLine(c + QPointF(-3.6, 0), c + QPointF(3.6, 0));
    p.drawLine(c + QPointF(0, -3.6), c + QPointF(0, 3.6));
}

void desktop(QPainter &p)
{
    p.setPen(outline(QColor(0x2c, 0x34, 0x3c)));
    p.setBrush(QColor(0x4a, 0x56, 0x62));
    // The half-unit coordinates put a line one unit wide exactly on one row or column of pixels at
    // size 32, which keeps straight edges sharp.
    p.drawRoundedRect(QRectF(2.5, 4.5, 27, 19), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(6.5, 21.5, QColor(0x6c, 0xb4, 0xf0), QColor(0x24, 0x68, 0xb8)));
    p.drawRect(QRectF(4.5, 6.5, 23, 15));
    p.setPen(outline(QColor(0x2c, 0x34, 0x3c)));
    p.setBrush(QColor(0x8a, 0x94, 0x9e));
    p.drawRect(QRectF(13, 23.5, 6, 3));
    p.drawRoundedRect(QRectF(8.5, 26.5, 15, 3), 1, 1);
}

void schedule(QPainter &p)
{
    page(p, QRectF(4.5, 1.5, 19, 25));
    // Drawn second so that it lies over the page's lower right corner.
    clock(p, QPointF(22, 22), 8);
}

void packageReport(QPainter &p)
{
    page(p, QRectF(6.5, 1.5, 19, 28), false);
    // A small table of figures: what a report inside a package prints.
    const QColor bars[] = {QColor(0x3c, 0x8c, 0xdc), QColor(0x4c, 0xb0, 0x4c), QColor(0xe0, 0x8c, 0x2c)};
    const double heights[] = {8, 13, 10};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(bars[i]);
        // The bars stand on a common base at 26.5 and grow upwards, so the height is subtracted:
        // the tallest, 13, starts at 13.5.
        p.drawRect(QRectF(9.5 + i * 4.5, 26.5 - heights[i], 3.5, heights[i]));
    }
    p.setPen(outline(QColor(0x9a, 0xa4, 0xae), 1.2));
    // The upper line ends at 17 to stay clear of the fold, which begins at 19.8; the lower one
    // passes beneath the fold and can be longer.
    p.drawLine(QPointF(9.5, 7.5), QPointF(17, 7.5));
    p.drawLine(QPointF(9.5, 10.5), QPointF(21, 10.5));
}

void preview(QPainter &p)
{
    page(p, QRectF(3.5, 1.5, 19, 25));
    p.setPen(outline(QColor(0x44, 0x44, 0x44), 3.2));
    // The handle goes first, so the rim of the glass drawn afterwards covers its inner end.
    p.drawLine(QPointF(24, 24), QPointF(29.5, 29.5));
    p.setPen(outline(QColor(0x44, 0x44, 0x44), 2.0));
    QRadialGradient glass(QPointF(17, 17), 8);
    // An alpha of 230 out of 255 lets the page's lines show faintly through the glass.
    glass.setColorAt(0, QColor(0xe8, 0xf4, 0xff, 230));
    glass.setColorAt(1, QColor(0x9c, 0xc8, 0xf0, 230));
    p.setBrush(glass);
    p.drawEllipse(QPointF(19, 19), 6.5, 6.5);
}

void erase(QPainter &p)
{
    // Both dark strokes come before both bright ones; otherwise the second dark stroke would cut
    // across the first bright one. The widths of 7.5 and 5.0 leave a dark rim of 1.25 on each
    // side.
    p.setPen(outline(QColor(0x8c, 0x10, 0x10), 7.5));
    p.drawLine(QPointF(7, 7), QPointF(25, 25));
    p.drawLine(QPointF(25, 7), QPointF(7, 25));
    p.setPen(outline(QColor(0xe0, 0x30, 0x30), 5.0));
    p.drawLine(QPointF(7, 7), QPointF(25, 25));
    p.drawLine(QPointF(25, 7), QPointF(7, 25));
}

void history(QPainter &p)
{
    const QPointF c(17, 16);
    p.setPen(outline(QColor(0x50, 0x58, 0x60), 1.2));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawEllipse(c, 12, 12);
    p.setPen(outline(QColor(0x30, 0x30, 0x30), 2.4));
    p.drawLine(c, c + QPointF(0, -7.5));
    p.drawLine(c, c + QPointF(5.5, 3));
    // The arrow that turns the clock back.
    p.setPen(outline(QColor(0x2a, 0x6e, 0xbc), 2.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This arc
    // starts at 120 degrees, upper left, and sweeps 110 degrees down the left side to 230.
    p.drawArc(QRectF(c.x() - 14.5, c.y() - 14.5, 29, 29), 120 * 16, 110 * 16);
    QPainterPath head;
    const double a = 120.0 * M_PI / 180.0;
    // The arrowhead sits where the arc starts, so this angle must stay equal to the arc's 120
    // degrees. The sine is negated because y grows downwards here; the point comes out near (9.75,
    // 3.44).
    const QPointF tip = c + QPointF(14.5 * std::cos(a), -14.5 * std::sin(a));
    head.moveTo(tip + QPointF(-4, -1.5));
    head.lineTo(tip + QPointF(3.5, -2.5));
    head.lineTo(tip + QPointF(0.5, 4));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x6e, 0xbc));
    p.drawPath(head);
}

void design(QPainter &p)
{
    page(p, QRectF(3.5, 1.5, 19, 25));
    // A pencil across the page.
    p.save();
    // The pencil is drawn upright around its own origin, point downwards, and then turned 45
    // degrees clockwise about (19, 17). Its point at (0, 12) lands near (10.5, 25.5), on the page.
    p.translate(19, 17);
    p.rotate(45);
    p.setPen(outline(QColor(0x6a, 0x4a, 0x10)));
    p.setBrush(QColor(0xf2, 0xc2, 0x2a));
    p.drawRect(QRectF(-3, -12, 6, 18));
    p.setBrush(QColor(0xe8, 0x8c, 0x8c));
    p.drawRect(QRectF(-3, -15, 6, 3));
    QPainterPath tip;
    tip.moveTo(-3, 6);
    tip.lineTo(3, 6);
    tip.lineTo(0, 12);
    tip.closeSubpath();
    p.setBrush(QColor(0xf0, 0xd8, 0xb0));
    p.drawPath(tip);
    // Brings back the grid's own coordinates, along with the pen and brush set before the pencil.
    p.restore();
}

void options(QPainter &p)
{
    const QPointF c(16, 16);
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees alternate between tooth, radius 14, and gap, radius 10.5.
    for (int i = 0; i < teeth * 2; ++i) {
        const double radius = (i % 2 == 0) ? 14.0 : 10.5;
        for (int k = 0; k < 2; ++k) {
            // Each step adds its start and end at one radius, which gives a flat edge; the next
            // step begins at the same angle with the other radius, which gives the tooth's side.
            // Taking off half a step centres the first tooth on angle 0, from -11.25 to 11.25
            // degrees.
            const double angle = (i + k) * M_PI / teeth - M_PI / (teeth * 2);
            const QPointF point = c + QPointF(radius * std::cos(angle), radius * std::sin(angle));
            if (i == 0 && k == 0)
                gear.moveTo(point);
            else
                gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 4.5, 4.5);
    p.setPen(outline(QColor(0x3c, 0x44, 0x4c)));
    p.setBrush(vertical(2, 30, QColor(0xb4, 0xbc, 0xc4), QColor(0x6c, 0x76, 0x80)));
    // The hole is cut out of the shape, not painted over it, so the background stays transparent
    // there.
    p.drawPath(gear.subtracted(hole));
}

void help(QPainter &p)
{
    const QPointF c(16, 16);
    QRadialGradient face(QPointF(12, 10), 20);
    face.setColorAt(0, QColor(0x6c, 0xb0, 0xf4));
    face.setColorAt(1, QColor(0x1c, 0x5c, 0xb0));
    p.setPen(outline(QColor(0x14, 0x40, 0x80)));
    p.setBrush(face);
    p.drawEllipse(c, 14, 14);
    // The question mark as strokes, so no font is needed.
    p.setPen(outline(Qt::white, 3.6));
    // Without this the open curve of the question mark would be filled as well as stroked.
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(11, 12);
    mark.cubicTo(11, 6.5, 21, 6.5, 21, 12);
    mark.cubicTo(21, 15.5, 16, 15.5, 16, 19.5);
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 24.5), 2.2, 2.2);
}

// Pairs a file stem with its drawing function. A lambda fits the plain function pointer only as
// long as it captures nothing.
struct Picture
{
    const char *name;
    void (*draw)(QPainter &);
};

} // namespace

// Returns 0 when every file was written, 1 when one could not be and 2 for a wrong command line.
// No QGuiApplication is created, so the drawing has to keep to QImage and shapes; fonts or QPixmap
// would need one.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: drawdeskpictures <output folder>\n");
        return 2;
    }
    const QString folderPath = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too and accepts a folder that already exists. If it cannot be
    // made, the first save below fails and ends the run.
    QDir().mkpath(folderPath);
    const QDir out(folderPath);

    // The names are the stems that BuiltInDeskIcon looks up, so a change here needs the same
    // change in namesOf. The badged pictures use a smaller base shape, which leaves room for the
    // badge at the lower right.
    const std::vector<Picture> pictures{
        {"folder", [](QPainter &p) { folder(p, QRectF(2.5, 5.5, 27, 22)); }},
        {"desktop", desktop},
        {"schedule", schedule},
        {"package", [](QPainter &p) { box(p, QRectF(2.5, 5.5, 27, 22)); }},
        {"packagereport", packageReport},
        {"newfolder",
         [](QPainter &p) {
             folder(p, QRectF(1.5, 4.5, 25, 20));
             badgePlus(p);
         }},
        {"newreport",
         [](QPainter &p) {
             page(p, QRectF(4.5, 1.5, 19, 25));
             badgePlus(p);
         }},
        {"newpackage",
         [](QPainter &p) {
             box(p, QRectF(1.5, 3.5, 25, 21));
             badgePlus(p);
         }},
        {"preview", preview},
        {"delete", erase},
        {"history", history},
        {"design", design},
        {"options", options},
        {"help", help},
    };
    for (const Picture &picture : pictures) {
        // The same sizes as in BuiltInDeskIcon; 14 pictures at 4 sizes make 56 files.
        for (int size : {16, 24, 32, 48}) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so it has to be cleared before drawing.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Grid is a double, so size 16 gives 0.5 and size 48 gives 1.5; whole-number division
            // would give 0 and 1.
            painter.scale(size / Grid, size / Grid);
            picture.draw(painter);
            // Finishes the painting before the image is saved.
            painter.end();
            const QString file = out.filePath(QStringLiteral("%1-%2.png").arg(QLatin1String(picture.name)).arg(size));
            if (!image.save(file, "PNG")) {
                std::fprintf(stderr, "drawdeskpictures: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
