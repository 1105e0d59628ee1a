/*
 * Drives the formula dialog through simulated keys and clicks, and checks both what it hands back
 * and what it shows the user. One data-driven test builds the dialog directly and reads its
 * result, visibility and cursor after Apply. The other goes through the static Edit call, with a
 * handler that operates the dialog while that call is waiting. Both work on a report session that
 * is opened afresh for every data row.
 */
#include "editors/frmadvanced.h"
#include "editortestsupport.h"
#include "modaldialogs.h"
#include "platform/twips.h"
#include "windowtestfolder.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace qb;
using qb::test::WindowTestFolder;

// The formula dialog over the example orders report, checked by the report engine.
class FrmAdvancedTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;
    std::shared_ptr<ReportSession> orders;

    static void typeFormula(FrmAdvanced &d, const QString &text)
    {
        // Widgets are looked up by object name, so renaming them in the dialog breaks these tests.
        auto *form = d.findChild<QPlainTextEdit *>(u"txtForm"_qs);
        form->setFocus();
        // Select all and delete come first because the dialog opens with a formula already in it;
        // for an empty text, keyClicks types nothing and this clearing is the whole edit.
        QTest::keyClick(form, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(form, Qt::Key_Delete);
        QTest::keyClicks(form, text);
    }

private slots:
    void init()
    {
        home = std::make_unique<WindowTestFolder>();
        orders = test::openReport(QStringLiteral(QB_EXAMPLES_DIR "/orders.rpt"));
    }
    void cleanup()
    {
        // Released in the reverse order of init, so this reference to the session is dropped while
        // the folder object still exists.
        orders.reset();
        home.reset();
    }

    // Apply takes a formula the engine accepts, apostrophes turned into double quotes; a formula
    // with a fault is refused with the engine's message and the cursor at the fault.
    void applyChecksTheFormula_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("taken");     // empty: refused
        QTest::addColumn<int>("faultPosition"); // of a refused one
        QTest::newRow("apostrophes") << u"{Customers.Region} = 'North'"_qs << u"{Customers.Region} = \"North\""_qs << 0;
        QTest::newRow("parameter") << u"{Orders.Amount} < 2000 and {?Region} = 'All'"_qs
                                   << u"{Orders.Amount} < 2000 and {?Region} = \"All\""_qs << 0;
        QTest::newRow("empty selects all") << QString() << QString() << 0;
        // Positions count from 1: the text has 17 characters, so 18 is just past its end, where
        // the missing operand would stand.
        QTest::newRow("unfinished") << u"{Orders.Amount} >"_qs << QString() << 18;
        // The fault is placed at the opening brace of the unknown field, the 25th character, not
        // at the start of the formula.
        QTest::newRow("unknown table") << u"{Orders.Amount} > 1 and {Staff.Name} = \"x\""_qs << QString() << 25;
        QTest::newRow("unknown parameter") << u"{?Year} = 2024"_qs << QString() << 1;
        // Position 22 is the opening quote of the unclosed text, not the end of the input.
        QTest::newRow("unclosed text") << u"{Customers.Region} = \"North"_qs << QString() << 22;
    }
    void applyChecksTheFormula()
    {
        QFETCH(QString, typed);
        QFETCH(QString, taken);
        QFETCH(int, faultPosition);
        FrmAdvanced dialog(u"{Orders.Amount} > 0"_qs, orders);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        typeFormula(dialog, typed);
        QTest::mouseClick(dialog.findChild<QPushButton *>(u"cmdOk"_qs), Qt::LeftButton);
        auto *form = dialog.findChild<QPlainTextEdit *>(u"txtForm"_qs);
        // The position, not an empty expected text, tells the cases apart: the empty formula is
        // accepted and also has an empty expected text.
        if (faultPosition == 0) {
            QVERIFY(home->prompts().messageTexts().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.formula(), taken);
            return;
        }
        QVERIFY(dialog.isVisible());
        const QStringList shown = home->prompts().messageTexts();
        QCOMPARE(shown.size(), 1);
        // Only the start and the end of the message are compared; the engine's own wording in
        // between is left open.
        QVERIFY2(shown[0].startsWith(QStringLiteral("An error was detected. Error in the record selection formula at "
                                                    "position %1: ")
                                         .arg(faultPosition)),
                 qPrintable(shown[0]));
        QVERIFY2(shown[0].endsWith(u" [2004]"_qs), qPrintable(shown[0]));
        QCOMPARE(home->prompts().shown()[0].icon, MessageIcon::Exclamation);
        // The message counts from 1 and the text cursor from 0, so position 18 puts the cursor at
        // 17.
        QCOMPARE(form->textCursor().position(), faultPosition - 1);
        QVERIFY(form->hasFocus());
    }

    // The hand-over: Apply gives the formula back; Cancel, Esc and the close box give nothing.
    void handOverOnlyByApply_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Apply") << u"apply"_qs;
        QTest::newRow("Cancel") << u"cancel"_qs;
        QTest::newRow("Esc") << u"esc"_qs;
        QTest::newRow("close box") << u"close"_qs;
    }
    void handOverOnlyByApply()
    {
        QFETCH(QString, how);
        // Set up before Edit is called, because Edit returns only once the dialog has been dealt
        // with.
        const auto answered = test::whenModal(u"frmAdvanced"_qs, [&](QDialog &d) {
            QCOMPARE(d.windowTitle(), u"Advanced Properties"_qs);
            QCOMPARE(d.size(), QSize(twips::toPixels(6855), twips::toPixels(3615)));
            auto *form = d.findChild<QPlainTextEdit *>(u"txtForm"_qs);
            QCOMPARE(form->toPlainText(), u"{Orders.Amount} > 0"_qs);
            QTest::keyClick(form, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(form, u" and {Customers.Region} = 'West'"_qs);
            if (how == u"apply"_qs)
                QTest::mouseClick(d.findChild<QPushButton *>(u"cmdOk"_qs), Qt::LeftButton);
            else if (how == u"cancel"_qs)
                QTest::mouseClick(d.findChild<QPushButton *>(u"cmdCancel"_qs), Qt::LeftButton);
            else if (how == u"esc"_qs)
                QTest::keyClick(form, Qt::Key_Escape);
            else
                d.close();
        });
        // An optional keeps a cancelled dialog apart from an accepted empty formula, which is a
        // valid answer.
        const std::optional<QString> result = FrmAdvanced::Edit(u"{Orders.Amount} > 0"_qs, orders, nullptr);
        // Without this, the cancelling rows could pass on an empty result although the handler
        // never ran.
        QVERIFY(*answered);
        if (how == u"apply"_qs)
            QCOMPARE(result, std::optional<QString>(u"{Orders.Amount} > 0 and {Customers.Region} = \"West\""_qs));
        else
            QVERIFY(!result);
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
QTEST_MAIN(FrmAdvancedTest)
#include "tst_frmadvanced.moc"
