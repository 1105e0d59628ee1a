#include "desktop/frmdesk.h"

#include <QVariant>

namespace qb {

FrmDesk::FrmDesk(int index, QWidget *parent) : QWidget(parent), m_indexText(QString::number(index))
{
    setObjectName(QStringLiteral("frmDesk"));
    setProperty("index", m_indexText);
    setWindowTitle(QStringLiteral("Desktop"));
}

} // namespace qb
