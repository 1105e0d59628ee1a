#pragma once

#include <QWidget>

namespace qb {

// A desk window: one view of the desktop's folders, schedules and packages inside the main
// window. It keeps its window index as text.
class FrmDesk final : public QWidget
{
    Q_OBJECT
public:
    explicit FrmDesk(int index, QWidget *parent = nullptr);

    const QString &indexText() const { return m_indexText; }

private:
    QString m_indexText;
};

} // namespace qb
