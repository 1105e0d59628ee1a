/*
 * Drives the Options dialog through the main window and checks what it shows, stores and refuses.
 * OptionsRig sets the program's globals, opens the dialog through the window's menu handler and
 * reaches its fields by object name; each check builds its own rig. Saving has two sides, the
 * settings store read back through the fixture and globals such as g_Poll, and the checks compare
 * both. A button press is followed by settle() where the dialog's closing matters, since the
 * closed window is deleted later. Messages and address choices go through the fixture's prompts,
 * which record or answer them.
 */
#include "desktop/frmmain.h"
#include "desktop/optionsdialog.h"
#include "desktopfixture.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

using namespace qb;

namespace {
// The main window with Options opened from Tools, as an editor process has it after Main.
struct OptionsRig
{
    // Declared before the window, so the fixture is set up first and outlives the window when the
    // rig is destroyed.
    DesktopFixture fx;
    FrmMain window;

    // The arguments set only the globals; the settings store gets nothing from them. A check can
    // therefore make the two differ, as with g_Poll at 30 and a stored Poll of 45.
    OptionsRig(qint16 poll = 15, const QString &crwPath = QStringLiteral("/opt/designer/crw32"),
               const QString &alertWho = QStringLiteral("ops@example.org"))
    {
        g_Poll = poll;
        g_CRWPath = crwPath;
        g_AlertWho = alertWho;
        g_ConnStr = QStringLiteral("Provider=QSQLITE;Data Source=") + fx.path() + QStringLiteral("/PagewickLive.dat");
        window.setProcessEnd([] {});
        window.show();
    }
    OptionsDialog *open()
    {
        window.mnuPollInt_Click();
        return dialog();
    }
    // Looks the dialog up afresh on each call and gives null once it is deleted, which is how the
    // checks tell closed from open. box() and press() use the result unchecked, so the dialog must
    // be open when they are called.
    OptionsDialog *dialog() const { return window.findChild<OptionsDialog *>(QStringLiteral("frmConfig")); }
    QLineEdit *box(const char *name) const { return dialog()->findChild<QLineEdit *>(QLatin1String(name)); }
    void press(const char *button) const { dialog()->findChild<QPushButton *>(QLatin1String(button))->click(); }
    // Lets the closed child window go.
    void settle() const { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
} // namespace

class OptionsDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void showsItsFieldsAndKeepsTheHiddenRowsHidden()
    {
        OptionsRig rig;
        OptionsDialog *d = rig.open();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Options"));
        QVERIFY(qobject_cast<QMdiSubWindow *>(d->parentWidget()));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Polling Interval (Secs)"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label5"))->text(), QStringLiteral("On error alert"));
        QCOMPARE(rig.box("txtPolling")->toolTip(), QStringLiteral("Time between report polling"));
        QCOMPARE(rig.box("txtAl")->toolTip(), QStringLiteral("The person to send an alert to when a report fails"));
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("ops@example.org"));
        auto *save = d->findChild<QPushButton *>(QStringLiteral("cmdSave"));
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        QVERIFY(save->isDefault());
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->text(), QStringLiteral("&Cancel"));
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("cmdAddress"))->text(), QStringLiteral("..."));
        // isVisible() is true only when the parents are shown too, so this also proves that the
        // dialog really is up; without it the hidden checks below would pass on a dialog that was
        // not shown.
        QVERIFY(rig.box("txtPolling")->isVisible());

        // The hidden fields are still filled, with the values the rig put into the globals.
        QCOMPARE(rig.box("txtcrwpath")->text(), QStringLiteral("/opt/designer/crw32"));
        QCOMPARE(rig.box("txtcrwpath")->toolTip(), QStringLiteral("Path to where the crw32.exe is located"));
        QCOMPARE(rig.box("txtDSN")->text(), g_ConnStr);
        QCOMPARE(rig.box("txtDSN")->toolTip(), QStringLiteral("Select a new data source"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("Crystal Reports Designer Location"));
        QCOMPARE(d->findChild<QLabel *>(QStringLiteral("Label6"))->text(), QStringLiteral("Change data source"));
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Browse..."));
        QCOMPARE(d->findChild<QPushButton *>(QStringLiteral("cmdDSN"))->text(), QStringLiteral("Set..."));
        for (const char *never : {"Label3", "txtcrwpath", "Command1", "Label6", "txtDSN", "cmdDSN"})
            QVERIFY2(!d->findChild<QWidget *>(QLatin1String(never))->isVisible(), never);
    }

    void pollBoxShowsTheStoredValue_data()
    {
        QTest::addColumn<QString>("stored"); // empty: no value stored
        QTest::addColumn<QString>("shown");
        QTest::newRow("missing gives 15 whatever g_Poll holds") << QString() << "15";
        QTest::newRow("stored value, not g_Poll") << "45" << "45";
    }
    void pollBoxShowsTheStoredValue()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // g_Poll is 30, which neither row expects, so a box filled from the global would fail both
        // rows.
        OptionsRig rig(30);
        if (!stored.isEmpty())
            rig.fx.store("Poll", stored);
        rig.open();
        QCOMPARE(rig.box("txtPolling")->text(), shown);
    }

    void optionsAgainBringsItForwardAndRereadsOnlyThePollBox()
    {
        OptionsRig rig;
        rig.fx.store("Poll", QStringLiteral("20"));
        OptionsDialog *first = rig.open();
        // Opening again overwrites this 99 with the stored 20, while the typed alert address
        // survives.
        rig.box("txtPolling")->setText(QStringLiteral("99"));
        rig.box("txtAl")->setText(QStringLiteral("typed@example.org"));
        QCOMPARE(rig.open(), first);
        QCOMPARE(rig.window.findChildren<OptionsDialog *>().size(), 1);
        QCOMPARE(rig.box("txtPolling")->text(), QStringLiteral("20"));
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("typed@example.org"));
        QCOMPARE(rig.window.mdiArea()->activeSubWindow()->widget(), first);
    }

    // The rows reach both ends of qint16, -32768 and 32767, and include 0 and a negative interval,
    // all of which are accepted as typed.
    void saveWritesPollAndAlertWhoAndTheDesignerPathUnchanged_data()
    {
        QTest::addColumn<QString>("poll");
        QTest::addColumn<qint16>("pollNumber");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("crwPath");
        QTest::newRow("new values") << "30" << qint16(30) << "night@example.org;boss@example.org;" << "/opt/designer/crw32";
        QTest::newRow("interval 0, alert emptied") << "0" << qint16(0) << "" << "/opt/designer/crw32";
        QTest::newRow("negative interval") << "-5" << qint16(-5) << "a@example.org" << "";
        QTest::newRow("most negative") << "-32768" << qint16(-32768) << "a@example.org" << "";
        QTest::newRow("largest") << "32767" << qint16(32767) << "a@example.org" << "";
    }
    void saveWritesPollAndAlertWhoAndTheDesignerPathUnchanged()
    {
        QFETCH(QString, poll);
        QFETCH(qint16, pollNumber);
        QFETCH(QString, alert);
        QFETCH(QString, crwPath);
        OptionsRig rig(15, crwPath);
        // Given a value of its own so that a save that reset the count would show.
        const qint16 countBefore = g_PollCount = 7;
        // The path is in g_CRWPath but not yet in the store, so the save has to create the key.
        QCOMPARE(rig.fx.setting("CRWPath"), QStringLiteral("<missing>"));
        rig.open();
        rig.box("txtPolling")->setText(poll);
        rig.box("txtAl")->setText(alert);
        rig.press("cmdSave");
        // Without this the closed window could still be found, and the checks below for a missing
        // dialog would fail.
        rig.settle();

        QCOMPARE(rig.fx.setting("Poll"), poll);
        QCOMPARE(g_Poll, pollNumber);
        QCOMPARE(rig.fx.setting("AlertWho"), alert);
        QCOMPARE(g_AlertWho, alert);
        // Written back as loaded, and created when it was missing.
        QCOMPARE(rig.fx.setting("CRWPath"), crwPath);
        QCOMPARE(g_CRWPath, crwPath);
        QCOMPARE(g_PollCount, countBefore);
        QVERIFY(!rig.dialog());
        QVERIFY(rig.window.mdiArea()->subWindowList().isEmpty());
        QVERIFY(rig.fx.prompts().shown().isEmpty());
    }

    void enterPressesSave()
    {
        OptionsRig rig;
        rig.open();
        rig.box("txtAl")->setText(QStringLiteral("enter@example.org"));
        // The key goes to the alert box, not the button; Save is reached because it is the
        // dialog's default button.
        QTest::keyClick(rig.box("txtAl"), Qt::Key_Return);
        rig.settle();
        QCOMPARE(rig.fx.setting("AlertWho"), QStringLiteral("enter@example.org"));
        QVERIFY(!rig.dialog());
    }

    void addressBookAppendsTheChosenNames()
    {
        OptionsRig rig;
        // The picker opens on a book with contacts (without one it only says so).
        QFile book(rig.fx.file(QStringLiteral("AddressBook.vcf")));
        QVERIFY(book.open(QIODevice::WriteOnly));
        book.write(
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Smith\r\nEMAIL:ann@example.org\r\nEND:VCARD\r\n");
        book.close();
        rig.open();
        // Queued before the click, because click() returns only after its handler has run. One
        // name is from the book and the other is a bare address; both are appended with a ";"
        // after each.
        rig.fx.prompts().queueChoice(QStringList{QStringLiteral("Ann Smith"), QStringLiteral("night@example.org")});
        rig.press("cmdAddress");
        // The single address that stood without its ";" gets one before the names.
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("ops@example.org;Ann Smith;night@example.org;"));
        rig.fx.prompts().queueChoice(std::nullopt); // cancelled
        rig.press("cmdAddress");
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("ops@example.org;Ann Smith;night@example.org;"));
        rig.box("txtAl")->setText(QStringLiteral("solo@example.org"));
        rig.fx.prompts().queueChoice(std::nullopt);
        rig.press("cmdAddress");
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("solo@example.org"));
        // With an empty box no separator is put in front, so "Bob" gives "Bob;" and not ";Bob;".
        rig.box("txtAl")->clear();
        rig.fx.prompts().queueChoice(QStringList{QStringLiteral("Bob")});
        rig.press("cmdAddress");
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("Bob;"));
        QVERIFY(rig.fx.prompts().messageTexts().isEmpty());
    }

    void cancelWritesNothing()
    {
        OptionsRig rig;
        rig.open();
        rig.box("txtPolling")->setText(QStringLiteral("99"));
        rig.box("txtAl")->setText(QStringLiteral("x@example.org"));
        rig.press("cmdCancel");
        rig.settle();
        // "<missing>" is what the fixture gives for an absent key, so Cancel has not even created
        // one.
        QCOMPARE(rig.fx.setting("Poll"), QStringLiteral("<missing>"));
        QCOMPARE(rig.fx.setting("AlertWho"), QStringLiteral("<missing>"));
        QCOMPARE(rig.fx.setting("CRWPath"), QStringLiteral("<missing>"));
        QCOMPARE(g_Poll, qint16(15));
        QVERIFY(!rig.dialog());
    }

    // A Save whose settings cannot be written says so with the reason and stays open with what
    // was typed; nothing is stored and the program's values stay as they were.
    void saveThatCannotBeStoredSaysSoAndStaysOpen_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("settings file damaged") << "damaged"
                                               << "does not read: object is missing after a comma at line 1, column";
        QTest::newRow("settings lock held") << "locked"
                                            << "is being written by another process";
    }
    void saveThatCannotBeStoredSaysSoAndStaysOpen()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        OptionsRig rig;
        rig.open();
        QByteArray before;
        // Lives to the end of the function, so in the locked row the lock is held through the
        // save; in the damaged row it is left untaken.
        QLockFile held(SettingsStorePath() + QStringLiteral(".lock"));
        if (cause == u"damaged") {
            QFile file(SettingsStorePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The comma after the empty keys object has no member behind it, which is the syntax
            // error the expected reason names.
            file.write(R"({"format": "quillbay-settings-1", "keys": {},})");
        } else {
            // Stored before the lock is taken, which also makes sure that there is a file to read
            // and compare.
            rig.fx.store("Poll", QStringLiteral("25"));
            QVERIFY(held.tryLock(0));
        }
        {
            QFile file(SettingsStorePath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }
        rig.box("txtPolling")->setText(QStringLiteral("40"));
        rig.box("txtAl")->setText(QStringLiteral("changed@example.org"));
        rig.press("cmdSave");
        // Run although nothing should close: a dialog that had closed would be deleted here, and
        // the check for it below would fail.
        rig.settle();

        const QStringList boxes = rig.fx.prompts().messageTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith(
                     QStringLiteral("The settings were not saved. The settings file \"%1\" ").arg(SettingsStorePath())),
                 qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(reason), qPrintable(boxes[0]));
        QCOMPARE(rig.fx.prompts().shown()[0].icon, MessageIcon::Exclamation);
        QCOMPARE(rig.fx.prompts().shown()[0].caption, QStringLiteral("Quillbay"));
        QVERIFY(rig.dialog());
        QCOMPARE(rig.box("txtPolling")->text(), QStringLiteral("40"));
        QCOMPARE(rig.box("txtAl")->text(), QStringLiteral("changed@example.org"));
        QCOMPARE(g_Poll, qint16(15));
        QCOMPARE(g_AlertWho, QStringLiteral("ops@example.org"));
        QFile file(SettingsStorePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Byte for byte the same, so the failed save neither repaired nor rewrote the file.
        QCOMPARE(file.readAll(), before);
    }

    // An interval a scheduler could not read at its next start is refused before anything is
    // stored, with the reason, and the dialog stays open to mend it.
    void saveRefusesAnIntervalTheSchedulerCouldNotRead_data()
    {
        QTest::addColumn<QString>("poll");
        QTest::addColumn<QString>("message");
        // Text that is no number gives error 13, and a number just outside the qint16 range, such
        // as 32768 or -32769, gives error 6.
        QTest::newRow("not a number") << "ten" << "Quillbay encountred an error. Type mismatch [13]";
        QTest::newRow("empty") << "" << "Quillbay encountred an error. Type mismatch [13]";
        QTest::newRow("too large") << "32768" << "Quillbay encountred an error. Overflow [6]";
        QTest::newRow("too small") << "-32769" << "Quillbay encountred an error. Overflow [6]";
    }
    void saveRefusesAnIntervalTheSchedulerCouldNotRead()
    {
        QFETCH(QString, poll);
        QFETCH(QString, message);
        OptionsRig rig;
        // The store holds 25 and g_Poll 15, so each can be checked to have kept its own value.
        rig.fx.store("Poll", QStringLiteral("25"));
        rig.open();
        rig.box("txtPolling")->setText(poll);
        rig.box("txtAl")->setText(QStringLiteral("changed@example.org"));
        rig.press("cmdSave");
        rig.settle();
        QCOMPARE(rig.fx.prompts().messageTexts(), QStringList{message});
        QCOMPARE(rig.fx.setting("Poll"), QStringLiteral("25"));
        // The alert address was changed too, yet it is not stored: the interval is checked before
        // any key is written.
        QCOMPARE(rig.fx.setting("AlertWho"), QStringLiteral("<missing>"));
        QCOMPARE(g_Poll, qint16(15));
        QVERIFY(rig.dialog());
        QCOMPARE(rig.box("txtPolling")->text(), poll);
    }
};

// Widgets need a full QApplication, which this main creates before the checks run.
QTEST_MAIN(OptionsDialogTest)
#include "tst_optionsdialog.moc"
