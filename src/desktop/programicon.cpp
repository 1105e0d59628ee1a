#include "desktop/programicon.h"

#include <QPainter>
#include <QPixmap>

namespace qb {

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // A calendar page with a clock hand: reports that run on time.
        const qreal m = size / 16.0;
        p.setPen(QPen(QColor(0x1f, 0x3a, 0x5f), m));
        p.setBrush(QColor(0xf4, 0xf1, 0xe8));
        p.drawRoundedRect(QRectF(1 * m, 2 * m, 14 * m, 13 * m), 2 * m, 2 * m);
        p.fillRect(QRectF(1.5 * m, 2.5 * m, 13 * m, 3 * m), QColor(0x2e, 0x6d, 0xb4));
        p.setPen(QPen(QColor(0x1f, 0x3a, 0x5f), 1.4 * m, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8 * m, 10 * m), QPointF(8 * m, 7 * m));
        p.drawLine(QPointF(8 * m, 10 * m), QPointF(10.5 * m, 11.5 * m));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace qb
