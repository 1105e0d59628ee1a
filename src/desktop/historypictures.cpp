/*
 * Supplies the history trees' icons by number from one table, which pairs each number with a
 * drawing function and, for some, an icon theme name. picture() draws its own icon and hands it to
 * the theme lookup as the fallback; install() does this for every entry and gives the results to a
 * tree. The drawings share a 16-unit grid scaled by u, so each is written once for both sizes.
 */
#include "desktop/historypictures.h"

#include "desktop/widgets/keyedtree.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace qb::HistoryPictures {

namespace {

using Drawing = std::function<void(QPainter &, qreal)>;

QIcon drawn(const Drawing &draw)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap's content is undefined, so it is cleared before painting.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The scale is 1 at 16 pixels and 2 at 32, so a line from 5 * u to 11 * u runs from 5 to
        // 11 or from 10 to 22.
        draw(p, size / 16.0);
        icon.addPixmap(pixmap);
    }
    return icon;
}

void page(QPainter &p, qreal u)
{
    QPainterPath sheet;
    sheet.moveTo(3 * u, 1.5 * u);
    sheet.lineTo(10 * u, 1.5 * u);
    sheet.lineTo(13 * u, 4.5 * u);
    sheet.lineTo(13 * u, 14.5 * u);
    sheet.lineTo(3 * u, 14.5 * u);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(0x5f, 0x6b, 0x7a), u));
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    p.setPen(QPen(QColor(0x3d, 0x7a, 0xc4), u));
    for (qreal y : {6.0, 8.5, 11.0})
        p.drawLine(QPointF(5 * u, y * u), QPointF(11 * u, y * u));
}

// Leaves the painter with the thick white pen that failure and success draw their marks with, so
// they call it first. The circle spans 1.5 to 14.5 and its one-unit outline reaches 1 to 15,
// inside the 16-unit square.
void badge(QPainter &p, qreal u, const QColor &colour)
{
    p.setPen(QPen(colour.darker(130), u));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5 * u, 1.5 * u, 13 * u, 13 * u));
    p.setPen(QPen(Qt::white, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

void failure(QPainter &p, qreal u)
{
    badge(p, u, QColor(0xd0, 0x3b, 0x2f));
    p.drawLine(QPointF(5.5 * u, 5.5 * u), QPointF(10.5 * u, 10.5 * u));
    p.drawLine(QPointF(10.5 * u, 5.5 * u), QPointF(5.5 * u, 10.5 * u));
}

void success(QPainter &p, qreal u)
{
    badge(p, u, QColor(0x2e, 0x9d, 0x4f));
    // A polyline is not filled, so the brush badge left set does not colour the tick.
    p.drawPolyline(QPolygonF{QPointF(4.5 * u, 8.5 * u), QPointF(7 * u, 11 * u), QPointF(11.5 * u, 5.5 * u)});
}

void clock(QPainter &p, qreal u)
{
    p.setPen(QPen(QColor(0x3d, 0x5f, 0x8f), u));
    p.setBrush(QColor(0xe8, 0xf0, 0xfb));
    p.drawEllipse(QRectF(1.5 * u, 1.5 * u, 13 * u, 13 * u));
    p.setPen(QPen(QColor(0x3d, 0x5f, 0x8f), 1.5 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8 * u, 8 * u), QPointF(8 * u, 4 * u));
    p.drawLine(QPointF(8 * u, 8 * u), QPointF(11 * u, 9.5 * u));
}

void folder(QPainter &p, qreal u, bool open)
{
    const QColor edge(0xb0, 0x86, 0x22);
    p.setPen(QPen(edge, u));
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QPainterPath back;
    back.moveTo(1.5 * u, 13.5 * u);
    back.lineTo(1.5 * u, 3 * u);
    back.lineTo(6 * u, 3 * u);
    back.lineTo(7.5 * u, 4.5 * u);
    back.lineTo(14.5 * u, 4.5 * u);
    back.lineTo(14.5 * u, 13.5 * u);
    back.closeSubpath();
    // The back is painted first and the front over it: closed, a rectangle from 6.5 down to 13.5;
    // open, a panel slanting right to 15.5.
    p.drawPath(back);
    p.setBrush(QColor(0xfb, 0xd8, 0x7a));
    if (open)
        p.drawPolygon(QPolygonF{QPointF(1.5 * u, 13.5 * u), QPointF(4 * u, 7 * u), QPointF(15.5 * u, 7 * u),
                                QPointF(13 * u, 13.5 * u)});
    else
        p.drawRect(QRectF(1.5 * u, 6.5 * u, 13 * u, 7 * u));
}

void box(QPainter &p, qreal u)
{
    p.setPen(QPen(QColor(0x7a, 0x52, 0x2a), u));
    p.setBrush(QColor(0xc8, 0x93, 0x5a));
    p.drawRect(QRectF(2 * u, 5.5 * u, 12 * u, 9 * u));
    p.setBrush(QColor(0xdd, 0xad, 0x75));
    p.drawPolygon(
        QPolygonF{QPointF(2 * u, 5.5 * u), QPointF(4 * u, 2 * u), QPointF(12 * u, 2 * u), QPointF(14 * u, 5.5 * u)});
    // The stripe comes last to lie over both lid and body, crossing their join at 5.5.
    p.setPen(QPen(QColor(0x7a, 0x52, 0x2a), 1.5 * u));
    p.drawLine(QPointF(8 * u, 2 * u), QPointF(8 * u, 8.5 * u));
}

// A null themeName keeps the icon theme out of it: the drawing is used as it is.
struct Entry
{
    int number;
    const char *themeName;
    Drawing draw;
};

// Built at the first call and kept, so the returned reference stays valid.
const QList<Entry> &entries()
{
    // Statuses are always drawn: the themes here give them only as grey outlines, which do not
    // tell a failure from a success at a glance.
    static const QList<Entry> list{
        {Report, "x-office-document", page},
        {Failure, nullptr, failure},
        {Recurrence, nullptr, clock},
        {Run, nullptr, success},
        {Frequency, "folder", [](QPainter &p, qreal u) { folder(p, u, false); }},
        {FrequencySelected, "folder-open", [](QPainter &p, qreal u) { folder(p, u, true); }},
        {Package, "package-x-generic", box},
    };
    return list;
}

} // namespace

QIcon picture(int number)
{
    for (const Entry &entry : entries()) {
        if (entry.number != number)
            continue;
        const QIcon own = drawn(entry.draw);
        return entry.themeName ? QIcon::fromTheme(QLatin1String(entry.themeName), own) : own;
    }
    // A number not in the table gets a null icon.
    return {};
}

void install(KeyedTree &tree)
{
    for (const Entry &entry : entries())
        tree.setPicture(entry.number, picture(entry.number));
}

} // namespace qb::HistoryPictures
