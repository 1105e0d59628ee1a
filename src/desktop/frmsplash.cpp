/*
 * Builds a frameless window of logo, title, rule and version text, and closes it at a mouse press
 * or key press. Both uses share the closing handlers; only the About use also deletes itself.
 */
#include "desktop/frmsplash.h"

#include "desktop/programicon.h"
#include "engine/programfolder.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace qb {

// There is no parent to delete it: a Splash stays allocated after closing until its creator
// deletes it, while an About pointer kept elsewhere must tolerate deletion, as the QPointer in
// FrmMain does.
FrmSplash::FrmSplash(Use use) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(AppTitle);
    // The About box goes when it closes; the splash belongs to the start that shows it.
    if (use == Use::About)
        setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setPixmap(ProgramLogo(96));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->installEventFilter(this);
    layout->addWidget(m_logo);

    auto *title = new QLabel(AppTitle, this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont font = title->font();
    font.setPointSize(font.pointSize() * 2);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    auto *version = new QLabel(VersionText(QB_VERSION_MAJOR, QB_VERSION_MINOR, QB_VERSION_PATCH), this);
    version->setObjectName(QStringLiteral("Label1"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);

    // Lets the window itself take keyboard focus, so that key presses reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

// Nothing separates minor from revision, so 1, 2, 3 gives "Version 1.23".
QString FrmSplash::VersionText(int major, int minor, int revision)
{
    return QLatin1String("Version ") + QString::number(major) + QLatin1Char('.') + QString::number(minor)
        + QString::number(revision);
}

void FrmSplash::mousePressEvent(QMouseEvent *) { close(); }
void FrmSplash::keyPressEvent(QKeyEvent *) { close(); }

bool FrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_logo && event->type() == QEvent::MouseButtonPress) {
        close();
        // Consumes the press, which would otherwise pass from the label to mousePressEvent and
        // call close() again.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qb
