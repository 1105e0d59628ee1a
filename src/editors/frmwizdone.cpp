/*
 * Shows a small fixed-size window and plays an animated picture in it, framed by the main window
 * or standing alone. Open puts the window on screen first and then runs Form_Load, which pauses
 * before it loads the movie. Until that load succeeds, playing() answers false.
 */
#include "editors/frmwizdone.h"

#include "desktop/frmmain.h"
#include "editors/twipsgeometry.h"
#include "engine/programfolder.h"
#include "engine/sharedprocedures.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QMovie>
#include <QPointer>

namespace qb {

FrmWizDone::FrmWizDone(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWizDone"));
    setWindowTitle(QStringLiteral("Creating Report package....Please wait"));
    setFixedSize(TwipsSize(ClientWidth, ClientHeight));
    m_anime = new QLabel(this);
    m_anime->setObjectName(QStringLiteral("Anime"));
    m_anime->setGeometry(TwipsRect(120, 120, 3735, 735));
    m_anime->setAlignment(Qt::AlignCenter);
}

QString FrmWizDone::animationFile()
{
    return ProgramFile(QStringLiteral("back.gif"));
}

FrmWizDone *FrmWizDone::Open(FrmMain *main)
{
    auto *window = new FrmWizDone;
    if (main) {
        // A fixed dialog border without a control box.
        QMdiSubWindow *frame =
            main->addChildWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->setFixedSize(frame->sizeHint());
        frame->move(twips::toPixels(Left), twips::toPixels(Top));
        frame->show();
    } else {
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    }
    window->Form_Load();
    return window;
}

void FrmWizDone::Form_Load()
{
    // The window may be gone when Pause returns. The guarded pointer is null then, and no member
    // may be touched any more.
    const QPointer<FrmWizDone> self(this);
    Pause(1);
    if (!self)
        return;
    auto *movie = new QMovie(animationFile(), QByteArray(), this);
    // m_movie is set only past this test, so it stays null for a file that cannot be played.
    if (!movie->isValid()) {
        delete movie;
        return;
    }
    m_movie = movie;
    m_anime->setMovie(m_movie);
    m_movie->start();
}

bool FrmWizDone::playing() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

} // namespace qb
