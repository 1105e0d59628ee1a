/*
 * Checks the message boxes, dialogs and busy pointer of the Qt user interface in a run without a
 * screen. Prompts have to return the cautious answer by themselves, and the pointer has to follow
 * the last state set, both for the whole application and for a single widget.
 */
#include "platformui/qtbusypointer.h"
#include "platformui/qtprompts.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

// Without a screen nobody can answer a modal box: the prompts must answer at once.
class QtPromptsTest : public QObject
{
    Q_OBJECT
private slots:
    void headlessPromptsNeverBlock_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("OK") << int(qb::MessageButtons::OK) << int(qb::MessageAnswer::OK);
        // With nobody to ask, the answer must be the one that does not go ahead.
        QTest::newRow("Yes/No answers No") << int(qb::MessageButtons::YesNo) << int(qb::MessageAnswer::No);
        QTest::newRow("OK/Cancel answers Cancel") << int(qb::MessageButtons::OKCancel) << int(qb::MessageAnswer::Cancel);
    }
    void headlessPromptsNeverBlock()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        // The rest relies on this: with a screen, showMessage would open a box and wait for a
        // click.
        QVERIFY(qb::QtPrompts::headless());
        qb::QtPrompts prompts;
        QCOMPARE(int(prompts.showMessage(QStringLiteral("Delete?"), QStringLiteral("Quillbay"), qb::MessageIcon::Question,
                                         qb::MessageButtons(buttons))),
                 answer);
    }

    void headlessDialogsCancel()
    {
        qb::QtPrompts prompts;
        // The proposed text "x" must not come back as if someone had confirmed it.
        QCOMPARE(prompts.askText(QStringLiteral("Name"), QStringLiteral("Quillbay"), QStringLiteral("x")), std::nullopt);
        QCOMPARE(prompts.chooseFile(QStringLiteral("Open"), QString(), QString()), QString());
        QCOMPARE(prompts.chooseFolder(QStringLiteral("Folder"), QString()), QString());
        QCOMPARE(prompts.chooseNames(QStringLiteral("Address Book"), {QStringLiteral("Ann")}), std::nullopt);
    }

    void busyPointerIsAStateNotACount()
    {
        {
            qb::QtBusyPointer busy;
            // Qt stacks override cursors, so two plain calls would need two restores; here a
            // single false must clear both.
            busy.setScreenBusy(true);
            busy.setScreenBusy(true);
            QVERIFY(QApplication::overrideCursor());
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            busy.setScreenBusy(false);
            QVERIFY(!QApplication::overrideCursor());
            QWidget list;
            busy.setWidgetBusy(&list, true);
            QCOMPARE(list.cursor().shape(), Qt::WaitCursor);
            busy.setWidgetBusy(&list, false);
            QCOMPARE(list.cursor().shape(), Qt::ArrowCursor);
            // Left busy on purpose, so that the end of the block tests the destructor.
            busy.setScreenBusy(true);
        }
        // Going away puts the pointer back.
        QVERIFY(!QApplication::overrideCursor());
    }
};

// Widgets and override cursors need a QApplication, which this macro creates.
QTEST_MAIN(QtPromptsTest)
#include "tst_qtprompts.moc"
