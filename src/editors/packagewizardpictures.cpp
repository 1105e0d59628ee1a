/*
 * Supplies the wizard's icons. Each public function paints a picture at three pixel sizes and
 * passes it to QIcon::fromTheme as the fallback for a theme without the named icon. The painters
 * work in fractions of the size, so one set of proportions serves them all.
 */
#include "editors/packagewizardpictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qb {

namespace {

QPixmap drawnArrow(int size, bool down)
{
    QPixmap pixmap(size, size);
    // A new pixmap starts with undefined content, so it has to be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPainterPath arrow;
    arrow.moveTo(s * 0.38, s * 0.12);
    arrow.lineTo(s * 0.62, s * 0.12);
    arrow.lineTo(s * 0.62, s * 0.50);
    arrow.lineTo(s * 0.86, s * 0.50);
    arrow.lineTo(s * 0.50, s * 0.88);
    arrow.lineTo(s * 0.14, s * 0.50);
    arrow.lineTo(s * 0.38, s * 0.50);
    arrow.closeSubpath();
    // Mirrors top to bottom, as y becomes s - y: at size 32 the tip moves from 28.16 to 3.84.
    if (!down)
        arrow = QTransform(1, 0, 0, -1, 0, s).map(arrow);
    p.setPen(QPen(QColor(0x1d, 0x3f, 0x73), qMax(1.0, s / 16)));
    p.setBrush(QColor(0x3b, 0x7b, 0xd4));
    p.drawPath(arrow);
    return pixmap;
}

QPixmap drawnReport(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const qreal s = size;
    const QRectF page(s * 0.18, s * 0.06, s * 0.64, s * 0.88);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), qMax(1.0, s / 16)));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2b, 0x57, 0x9a));
    p.drawRect(QRectF(page.left() + s * 0.1, page.top() + s * 0.1, page.width() - s * 0.2, s * 0.1));
    p.setBrush(QColor(0xa0, 0xa8, 0xb8));
    // Four bars, alternately 0.65 and 0.45 of the page's width, starting between 0.30 and 0.72 of
    // the size below its top.
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(page.left() + s * 0.1, page.top() + s * (0.3 + 0.14 * i),
                          page.width() * (i % 2 ? 0.45 : 0.65), qMax(1.0, s * 0.06)));
    return pixmap;
}

} // namespace

QIcon ArrowIcon(bool down)
{
    QIcon drawn;
    for (int size : {16, 22, 32})
        drawn.addPixmap(drawnArrow(size, down));
    return QIcon::fromTheme(down ? QStringLiteral("go-down") : QStringLiteral("go-up"), drawn);
}

QIcon ReportFileIcon()
{
    QIcon drawn;
    for (int size : {16, 24, 32})
        drawn.addPixmap(drawnReport(size));
    return QIcon::fromTheme(QStringLiteral("x-office-document"), drawn);
}

} // namespace qb
