#pragma once

#include <QWidget>

class QLabel;
class QMovie;

namespace qb {

class FrmMain;

// frmWizDone, "Creating Report package....Please wait": the small window that plays the
// progress animation (back.gif in the program folder) while the package wizard stores a package.
// Where the animation cannot be played (the file is missing, or the platform reads no GIF) the
// window shows without it.
class FrmWizDone final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 3975;
    static constexpr int ClientHeight = 945;
    static constexpr int Top = 3705;
    static constexpr int Left = 3930;

    explicit FrmWizDone(QWidget *parent = nullptr);

    // Shows the window inside the main window (or on its own without one), waits a second and
    // starts the animation.
    static FrmWizDone *Open(FrmMain *main);

    // Whether the animation runs.
    bool playing() const;
    // The file it plays.
    static QString animationFile();

private:
    void Form_Load();

    QLabel *m_anime = nullptr;
    QMovie *m_movie = nullptr;
};

} // namespace qb
