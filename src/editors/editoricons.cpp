/*
 * Draws its pictures with QPainter in fractions of the requested size, so that they keep their
 * proportions at different sizes. The folder is only the fallback for the icon theme's own, while
 * the wizard picture is always drawn.
 */
#include "editors/editoricons.h"

#include <QPainter>
#include <QPainterPath>

namespace qb {

namespace {

QPixmap drawnFolder(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The outline is 2 pixels wide at size 32 and never thinner than 1, as at size 16.
    p.setPen(QPen(QColor(0x9a, 0x74, 0x0c), qMax(1.0, s / 16)));
    // The tab, then the body in front of it.
    p.setBrush(QColor(0xe8, 0xb9, 0x2e));
    QPainterPath tab;
    tab.moveTo(s * 0.08, s * 0.30);
    tab.lineTo(s * 0.08, s * 0.18);
    tab.lineTo(s * 0.40, s * 0.18);
    tab.lineTo(s * 0.48, s * 0.28);
    tab.lineTo(s * 0.92, s * 0.28);
    tab.lineTo(s * 0.92, s * 0.40);
    // The path is left open: its fill closes itself, and the missing edge lies under the body
    // drawn next.
    p.drawPath(tab);
    p.setBrush(QColor(0xf7, 0xd3, 0x5c));
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.32, s * 0.84, s * 0.52), s / 16, s / 16);
    return pixmap;
}

} // namespace

QIcon FolderIcon()
{
    QIcon drawn;
    // Each size is drawn on its own, so the outline stays crisp where scaling one picture would
    // blur it.
    for (int size : {16, 24, 32})
        drawn.addPixmap(drawnFolder(size));
    return QIcon::fromTheme(QStringLiteral("folder"), drawn);
}

QPixmap WizardPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(0x00, 0x00, 0x80));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width;
    // A report page with lines of rows.
    const QRectF page(w * 0.18, height * 0.12, w * 0.56, w * 0.72);
    p.setPen(Qt::NoPen);
    // A translucent black shadow, drawn first so that the page covers all but its right and lower
    // edges.
    p.setBrush(QColor(0, 0, 0, 80));
    p.drawRect(page.translated(w * 0.03, w * 0.03));
    p.setBrush(Qt::white);
    p.drawRect(page);
    p.setBrush(QColor(0x2b, 0x57, 0x9a));
    p.drawRect(QRectF(page.left() + w * 0.06, page.top() + w * 0.06, page.width() - w * 0.12, w * 0.06));
    p.setBrush(QColor(0xb0, 0xb8, 0xc8));
    // The lines alternate between 0.7 and 0.5 of the page's width. The last ends at 0.18 + 0.4 +
    // 0.035 = 0.615 of the panel's width below the page's top, inside the page's 0.72.
    for (int i = 0; i < 6; ++i)
        p.drawRect(QRectF(page.left() + w * 0.06, page.top() + w * (0.18 + 0.08 * i),
                          page.width() * (i % 2 ? 0.5 : 0.7), w * 0.035));
    // A clock over the page's corner: the report runs by itself.
    const QPointF centre(page.right() - w * 0.02, page.bottom() - w * 0.02);
    // In a panel 100 wide the clock's centre is at x = 72 and its radius 20, so it stays clear of
    // the right edge.
    const qreal r = w * 0.2;
    p.setBrush(QColor(0xf7, 0xd3, 0x5c));
    p.setPen(QPen(QColor(0x9a, 0x74, 0x0c), w * 0.025));
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), w * 0.03, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(0, -r * 0.7));
    p.drawLine(centre, centre + QPointF(r * 0.5, 0));
    return pixmap;
}

} // namespace qb
