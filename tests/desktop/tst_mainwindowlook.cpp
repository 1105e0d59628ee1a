#include "desktop/frmmain.h"
#include "desktopfixture.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace qb;

// The editor's main window as a user first sees it: it must draw its menu bar, a desk window,
// the Options dialog and the status bar. With QB_SCREENSHOT set the picture is written there
// (the README's picture is made so).
class MainWindowLookTest : public QObject
{
    Q_OBJECT
private slots:
    void drawsTheEditorsMainWindow()
    {
        DesktopFixture fx;
        fx.createLiveDatabase();
        g_Poll = 15;
        g_AlertWho = QStringLiteral("reports-admin@example.org");
        FrmMain window;
        window.setProcessEnd([] {});
        window.resize(1000, 660);
        window.setTimerEnabled(false);
        window.setStatusPanelText(2, QStringLiteral("Quillbay - On Demand...On Time..."));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        g_DeskCount = 1;
        g_Desks = {nullptr, window.openDesk(1)};
        window.mnuPollInt_Click();
        const QList<QMdiSubWindow *> children = window.mdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(children.size(), 2);
        // The desk window at its designed size, the dialog over its lower right corner.
        children[1]->move(420, 380);
        window.mdiArea()->setActiveSubWindow(children[1]);
        QTest::qWait(50);

        const QImage picture = window.grab().toImage();
        QCOMPARE(picture.size(), window.size() * window.devicePixelRatio());
        // Something is drawn: more than a handful of colours.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        QVERIFY(colours.size() > 8);
        QVERIFY(fx.prompts().shown().isEmpty());
        const QString target = qEnvironmentVariable("QB_SCREENSHOT");
        if (!target.isEmpty())
            QVERIFY(picture.save(target));
    }
};

QTEST_MAIN(MainWindowLookTest)
#include "tst_mainwindowlook.moc"
