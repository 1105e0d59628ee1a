/*
 * Draws the program's picture at run time: a white ring with a diagonal handle on a rounded blue
 * square. ProgramIcon collects three sizes of it.
 */
#include "desktop/programicon.h"

#include <QPainter>
#include <QPixmap>

namespace qb {

QPixmap ProgramLogo(int size)
{
    // Each measure below is a fraction of size; at 32 the corner radius is about 5.3.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x2b, 0x57, 0x9a));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    p.setPen(QPen(Qt::white, size / 10.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.2, size * 0.2, size * 0.55, size * 0.55));
    p.drawLine(QPointF(size * 0.6, size * 0.6), QPointF(size * 0.82, size * 0.82));
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addPixmap(ProgramLogo(size));
    return icon;
}

} // namespace qb
