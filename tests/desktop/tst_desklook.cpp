#include "desktop/frmdesk.h"
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "desktop/widgets/keyedtree.h"
#include "deskrows.h"
#include "engine/globals.h"

#include <QAbstractItemView>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

using namespace qb;

// A desk window as a user sees it: the root of a desktop with folders, schedules and a package in
// the details view. With QB_SCREENSHOT set the picture is written there (the README's picture
// is made so).
class DeskLookTest : public QObject
{
    Q_OBJECT
private slots:
    void drawsADeskWindowInTheDetailsView()
    {
        test::WindowTestFolder fx;
        DeskRows db{fx};
        const int sales = db.folderRow(QStringLiteral("Sales"));
        db.folderRow(QStringLiteral("North"), sales);
        db.folderRow(QStringLiteral("South"), sales);
        db.folderRow(QStringLiteral("Finance"));
        db.folderRow(QStringLiteral("Archive"));
        db.schedule(QStringLiteral("Daily orders"), QStringLiteral("Desktop"), QStringLiteral("Daily"),
                    QStringLiteral("MS Excel"), QStringLiteral("2024-03-06"), QStringLiteral("orders@example.org;"));
        db.schedule(QStringLiteral("Regional sales"), QStringLiteral("Desktop"), QStringLiteral("Weekly"),
                    QStringLiteral("Acrobat Format (PDF)"), QStringLiteral("2024-03-11"),
                    QStringLiteral("sales@example.org;"));
        db.schedule(QStringLiteral("Stock levels"), QStringLiteral("Desktop"), QStringLiteral("Weekdays"),
                    QStringLiteral("HTML"), QStringLiteral("2024-03-06"), QStringLiteral("stock@example.org;"));
        db.package(QStringLiteral("Month end"), QStringLiteral("Monthly"), QStringLiteral("2024-04-01"));

        FrmMain &main = fx.main();
        main.resize(860, 620);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.mnuDesktop_Click();
        auto *desk = qobject_cast<FrmDesk *>(g_Desks[1].data());
        QVERIFY(desk);
        main.mnuDetails_Click();
        desk->tree()->expandAll();
        // The user has clicked a schedule: Preview and Design are on.
        auto *view = static_cast<QAbstractItemView *>(desk->list()->currentView());
        const QRect item = desk->list()->itemRect(desk->list()->keys().value(1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->mapFrom(desk->list(), item.center()));
        QVERIFY(desk->toolbarButtonEnabled(5) && desk->toolbarButtonEnabled(9));
        QTest::qWait(50);

        auto *frame = qobject_cast<QMdiSubWindow *>(desk->parentWidget());
        QVERIFY(frame);
        // A little wider than designed, so that every column shows whole.
        frame->resize(780, 480);
        QTest::qWait(50);
        const QImage picture = frame->grab().toImage();
        QVERIFY(picture.width() > 400 && picture.height() > 300);
        QCOMPARE(desk->list()->count(), 7);
        QVERIFY(fx.prompts().shown().isEmpty());
        const QString target = qEnvironmentVariable("QB_SCREENSHOT");
        if (!target.isEmpty())
            QVERIFY(picture.save(target));
    }
};

QTEST_MAIN(DeskLookTest)
#include "tst_desklook.moc"
