#pragma once

#include "engine/mainwindowseam.h"

#include <QWidget>

class QLabel;

namespace qb {

// The splash window of the editor's start, and the About box: the logo and the program's
// version. As the About box it closes (and goes) at any click or key.
class FrmSplash final : public QWidget, public SplashSeam
{
    Q_OBJECT
public:
    enum class Use { Splash, About };
    explicit FrmSplash(Use use = Use::About);

    void showSplash() override { show(); }

    // "Version " major "." minor revision: 2, 0, 2 reads Version 2.02.
    static QString VersionText(int major, int minor, int revision);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_logo = nullptr;
};

} // namespace qb
