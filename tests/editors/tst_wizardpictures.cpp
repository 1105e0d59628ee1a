/*
 * Walks one schedule through the wizard from the welcome panel to step 5, saving a picture of the
 * window at each stage. The wizard stays open throughout, so each step builds on the entries
 * before it and the order of the blocks matters. The dialogs are filled in, photographed and
 * closed by callbacks that run while they are open. Each written file is remembered, and a last
 * loop loads them all again to check their size.
 */
#include "desktop/frmmain.h"
#include "editors/frmaddreport.h"
#include "editors/frmfolders.h"
#include "editors/programeditors.h"
#include "testdesk.h"
#include "wizarddriver.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb;
using qb::test::WindowTestFolder;
using qb::test::WizardDriver;

// The pictures of the schedule wizard and its dialogs for the README, made by the program on
// the offscreen platform. They go to $QB_PICTURES_DIR when set (the wizard_pictures target sets
// it to docs/), else to a temporary folder, where they are only checked for being pictures.
class WizardPicturesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString folder;
    QStringList saved;

    // A failed QVERIFY2 leaves only this function: the test is marked as failed, but the caller
    // goes on to the next picture. The file is then not added to the list, so the final loop
    // checks only files that were written.
    void save(QWidget *widget, const QString &name)
    {
        const QString file = QDir(folder).filePath(name);
        QVERIFY2(widget->grab().save(file), qPrintable(file));
        saved << file;
    }

private slots:
    void initTestCase()
    {
        folder = qEnvironmentVariable("QB_PICTURES_DIR", scratch.path());
        QVERIFY(QDir().mkpath(folder));
    }

    void everyStep()
    {
        WindowTestFolder home([](FrmMain &main) { return ProgramEditors(main); });
        QDir(home.path()).mkpath(u"Cache"_qs);
        // A short folder, so that the picture shows the whole path.
        QTemporaryDir reports(QDir::tempPath() + u"/qb-XXXXXX"_qs);
        const QString orders = reports.filePath(u"orders.rpt"_qs);
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/orders.rpt"), orders);
        QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/sales.db"), reports.filePath(u"sales.db"_qs));
        for (const char *name : {"Sales", "Finance"})
            home.exec(u"INSERT INTO Folders (FolderName, Parent) VALUES (?, 0)"_qs, {QString::fromLatin1(name)});
        // Parent is a folder number, not a name, so where these two land depends on the order of
        // the inserts above.
        home.exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Weekly', 1)"_qs);
        home.exec(u"INSERT INTO Folders (FolderName, Parent) VALUES ('Monthly', 1)"_qs);
        test::TestDesk desk;
        home.main().resize(620, 500);

        WizardDriver d(home);
        FrmAddReport *w = d.open();
        // The wizard sits inside an MDI subwindow; grabbing that parent puts the title bar and
        // border in the picture too.
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        frame->move(8, 8);
        // Lets the event loop handle the move and the painting before the first grab.
        QTest::qWait(50);
        save(frame, u"wizard-welcome.png"_qs);

        d.next();
        d.chooseFolder(u"Sales"_qs);
        d.pick(orders);
        save(frame, u"wizard-step1.png"_qs);

        d.next();
        d.click("optFreq3");
        d.type("msTime", u"0730"_qs);
        d.get<QWidget>("cmdNext")->setFocus(); // as after a click on Next
        save(frame, u"wizard-step2.png"_qs);

        d.next();
        d.type("txtRecipient", u"sales@example.com; audit@example.com"_qs);
        d.type("txtSubject", u"Orders of the week"_qs);
        // The driver splits this at the line breaks and presses Return between the pieces: three
        // breaks, three Returns.
        d.type("txtMessage", u"Good morning,\n\nthe orders of the North region are attached.\n"_qs);
        d.get<QWidget>("cmdNext")->setFocus(); // as after a click on Next
        save(frame, u"wizard-step3.png"_qs);

        d.next();
        // The callback has to save before it presses OK, because that ends the dialog.
        QVERIFY(d.setParameters([this](QDialog &p) {
            WizardDriver::parameterValue(p, "cmbMinAmount", u"500"_qs);
            WizardDriver::parameterValue(p, "cmbPaidOnly", u"True"_qs);
            WizardDriver::parameterValue(p, "cmbRegion", u"North"_qs);
            p.findChild<QWidget *>(u"cmdOK"_qs)->setFocus();
            save(&p, u"wizard-parameters.png"_qs);
            WizardDriver::press(p, "cmdOK");
        }));
        // Set up before the click, since the click does not return until the modal dialog is
        // closed.
        const auto formula = test::whenModal(u"frmAdvanced"_qs, [this](QDialog &a) {
            auto *form = a.findChild<QPlainTextEdit *>(u"txtForm"_qs);
            // Ctrl+End puts the cursor behind the formula already there, so the typed condition
            // extends it.
            QTest::keyClick(form, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(form, u" and {Orders.Amount} < 5000"_qs);
            save(&a, u"wizard-formula.png"_qs);
            WizardDriver::press(a, "cmdOk");
        });
        d.click("cmdAdvance");
        QVERIFY(*formula);
        d.chooseFormat(u"Acrobat Format (PDF)"_qs);
        d.get<QWidget>("cmdNext")->setFocus(); // as after a click on Next
        save(frame, u"wizard-step4.png"_qs);

        d.next();
        // Makes sure step 4 let the wizard through before its summary is photographed.
        QCOMPARE(w->currentPanel(), FrmAddReport::Step5);
        d.get<QWidget>("cmdNext")->setFocus(); // as after a click on Next
        save(frame, u"wizard-step5.png"_qs);

        const auto folders = test::whenModal(u"frmFolders"_qs, [this](QDialog &f) {
            auto *tree = f.findChild<QWidget *>(u"tvwFolder"_qs);
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down);
            QTest::keyClick(tree, Qt::Key_Down);
            save(&f, u"wizard-folders.png"_qs);
            WizardDriver::press(f, "cmdCancel");
        });
        // Opens the folder dialog directly, not through the wizard; the callback above must
        // already be waiting, and it cancels.
        FrmFolders::Pick(w);
        QVERIFY(*folders);

        for (const QString &file : std::as_const(saved)) {
            QImage image(file);
            QVERIFY2(!image.isNull() && image.width() > 200 && image.height() > 100, qPrintable(file));
        }
    }
};

QTEST_MAIN(WizardPicturesTest)
#include "tst_wizardpictures.moc"
