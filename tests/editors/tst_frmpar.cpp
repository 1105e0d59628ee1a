/*
 * Drives the parameter dialog with key and mouse events over real reports and checks what it
 * leaves in the report's current values, the opener's list, the g_Par globals and the tmpPar
 * table. A test sets g_ParCaller, and where it matters g_ParValues and g_PkgRptKey, before it
 * builds the dialog, because these globals are inputs as well as results. Then open() shows the
 * dialog, type() fills its boxes and a button or key ends it. init() itself resets none of the
 * globals, so a test that depends on one sets it first.
 */
#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "editors/frmpar.h"
#include "editors/programeditors.h"
#include "editortestsupport.h"
#include "engine/globals.h"
#include "modaldialogs.h"
#include "platform/twips.h"
#include "windowtestfolder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qb;
using qb::test::WindowTestFolder;

// The parameter dialog over real reports, driven through its real widgets.
class FrmParTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowTestFolder> home;
    // The example report. Its parameters are MinAmount, PaidOnly, Region and FromDate in this
    // order, so cmbPar(3) is Region while g_ParValues holds the same value at index 2.
    QString ordersPath;

    // Replaces a box's text through key events, as a user would. Delete is a key of its own
    // because keyClicks() with an empty text sends nothing: without it the rows that type an empty
    // value would keep the old one.
    static void type(QComboBox *combo, const QString &text)
    {
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(combo->lineEdit(), text);
    }

    // Gives each list row as key=text=second column, in the order of keys(). A row without a
    // second column ends in the equals sign, as in "old=old=".
    static QStringList listRows(const KeyedItemList &list)
    {
        QStringList rows;
        for (const QString &key : list.keys())
            rows << key + u'=' + list.text(key) + u'=' + list.subItem(key, 1);
        return rows;
    }

    // Shows the dialog without exec(), so the test keeps control while it is open and owns it
    // afterwards. A window that is not exposed only warns, because QVERIFY returns without a value
    // and cannot stand in a function that returns one.
    std::unique_ptr<FrmPar> open(const std::shared_ptr<ReportSession> &report, KeyedItemList *list = nullptr)
    {
        auto dialog = std::make_unique<FrmPar>(report, list);
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning("the dialog was not shown");
        return dialog;
    }

private slots:
    // QtTest calls this before every data row as well as every plain test, so each row works in a
    // WindowTestFolder of its own.
    void init()
    {
        home = std::make_unique<WindowTestFolder>();
        ordersPath = QStringLiteral(QB_EXAMPLES_DIR "/orders.rpt");
    }
    void cleanup() { home.reset(); }

    // One label and one combo box per field, placed as designed, the defaults offered.
    void rowsArePlacedAndFilled()
    {
        // A field is written as name, type number and defaults separated by commas.
        // "Region|12|North,South" gives a box with two entries, while the nothing after the last
        // bar of Start Date gives an empty one.
        const auto report = test::openReport(test::writeParameterReport(
            home->file(u"r/three.rpt"_qs), {u"Start Date|16|"_qs, u"Region|12|North,South"_qs, u"Amount|7|5,10"_qs}));
        g_ParCaller = u"frmAddReport"_qs;
        auto dialog = open(report);
        QCOMPARE(dialog->windowTitle(), u"Add Report Parameters"_qs);
        QCOMPARE(dialog->rowCount(), 3);
        // The box is named after the field with the blank dropped, Start Date becoming
        // cmbStartDate. The label is named by its position and keeps the field's name as its text.
        QCOMPARE(dialog->cmbPar(1)->objectName(), u"cmbStartDate"_qs);
        QVERIFY(dialog->findChild<QLabel *>(u"iLabel1"_qs));
        QCOMPARE(dialog->findChild<QLabel *>(u"iLabel1"_qs)->text(), u"Start Date"_qs);
        // Positions are in twips and the rows are 780 apart: 480, 1260, 2040. Each label stands
        // 240 above its box.
        const QList<int> comboTops{480, 1260, 2040};
        const QList<int> labelTops{240, 1020, 1800};
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(dialog->cmbPar(i)->y(), twips::toPixels(comboTops[i - 1]));
            QCOMPARE(dialog->cmbPar(i)->x(), twips::toPixels(240));
            QCOMPARE(dialog->cmbPar(i)->width(), twips::toPixels(3855));
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("iLabel%1").arg(i))->y(),
                     twips::toPixels(labelTops[i - 1]));
            QVERIFY(dialog->cmbPar(i)->isEditable());
        }
        // The height grows with the rows in the same step: 660 + 780 for one row is 1440, and 660
        // + 3 * 780 is 3000. The function returns twips, so the window's height is compared after
        // conversion.
        QCOMPARE(FrmPar::designedHeight(3), 3000);
        QCOMPARE(FrmPar::designedHeight(1), 1440);
        QCOMPARE(dialog->height(), twips::toPixels(3000));
        QCOMPARE(dialog->width(), twips::toPixels(5655));
        // No defaults: an empty list and text; defaults: all in order, the first shown.
        QCOMPARE(dialog->cmbPar(1)->count(), 0);
        QCOMPARE(dialog->cmbPar(1)->currentText(), QString());
        QCOMPARE(dialog->cmbPar(2)->count(), 2);
        QCOMPARE(dialog->cmbPar(2)->itemText(1), u"South"_qs);
        QCOMPARE(dialog->cmbPar(2)->currentText(), u"North"_qs);
        QCOMPARE(dialog->cmbPar(3)->currentText(), u"5"_qs);
        // OK first and focused, Cancel second, then the rows.
        auto *ok = dialog->findChild<QPushButton *>(u"cmdOK"_qs);
        auto *cancel = dialog->findChild<QPushButton *>(u"cmdCancel"_qs);
        QCOMPARE(QApplication::focusWidget(), ok);
        QVERIFY(ok->isDefault());
        QCOMPARE(ok->nextInFocusChain(), cancel);
        QCOMPARE(cancel->geometry(),
                 QRect(twips::toPixels(4320), twips::toPixels(600), twips::toPixels(1215), twips::toPixels(375)));
        // Two real Tab keys walk from OK over Cancel into the first row. An editable combo box
        // shares its focus with its line edit, so either one counts as having it.
        QTest::keyClick(ok, Qt::Key_Tab);
        QTest::keyClick(cancel, Qt::Key_Tab);
        QVERIFY(dialog->cmbPar(1)->hasFocus() || dialog->cmbPar(1)->lineEdit()->hasFocus());
        // Loading gives g_ParNames one empty entry per row. The names themselves are filled in by
        // OK, which has not been pressed here.
        QCOMPARE(g_ParNames, (QStringList{QString(), QString(), QString()}));
    }

    // A date parameter takes a date as it is stored, as the runs read it back; anything else is
    // refused with what to type, and the dialog stays open.
    void dateParameterTakesTheStoredForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // empty: taken
        const QString form = u"Please type a date as 2024-03-05."_qs;
        QTest::newRow("the default") << QString() << QString();
        QTest::newRow("a date") << u"2025-10-01"_qs << QString();
        QTest::newRow("yesterday") << u"yesterday"_qs
                                   << u"The value \"yesterday\" does not suit the parameter Day. "_qs + form;
        QTest::newRow("month first") << u"03/05/2024"_qs
                                     << u"The value \"03/05/2024\" does not suit the parameter Day. "_qs + form;
        QTest::newRow("with a time") << u"2025-10-01 14:30"_qs
                                     << u"The value \"2025-10-01 14:30\" does not suit the parameter Day. "_qs + form;
    }
    // The row without typed text takes the default 2024-03-05 as it is offered, and the others
    // replace it. Both ends are checked: a refused value must not reach the report, and a taken
    // one must reach it as a date.
    void dateParameterTakesTheStoredForm()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const auto report =
            test::openReport(test::writeParameterReport(home->file(u"r/day.rpt"_qs), {u"Day|10|2024-03-05"_qs}));
        g_ParCaller = u"frmAddReport"_qs;
        KeyedItemList list;
        auto dialog = open(report, &list);
        QCOMPARE(dialog->cmbPar(1)->currentText(), u"2024-03-05"_qs);
        // An empty typed column means that the box is left alone, not that it is cleared.
        if (!typed.isEmpty())
            type(dialog->cmbPar(1), typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        if (!refusal.isEmpty()) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(home->prompts().messageTexts(), QStringList{refusal});
            // The dash is how currentValues() shows this parameter while it has no current value:
            // no OK has succeeded on this fresh report, so the refused text was not passed on.
            QCOMPARE(test::currentValues(report), QStringList{u"-"_qs});
            return;
        }
        QVERIFY(!dialog->isVisible());
        const QString value = typed.isEmpty() ? u"2024-03-05"_qs : typed;
        QCOMPARE(g_ParValues, QStringList{value});
        // The global keeps the text as typed while the engine's field holds a real QDate. Item()
        // counts from 1, so this is the report's first parameter.
        QCOMPARE(test::engineReport(report).ParameterFields().Item(1).CurrentValue(),
                 QVariant(QDate::fromString(value, Qt::ISODate)));
    }

    // What OK hands back, by the opener's tag.
    void okHandsOverByCaller_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<bool>("listRebuilt");
        QTest::addColumn<bool>("tmpParRows");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("single-schedule wizard") << u"frmAddReport"_qs << true << false << true;
        QTest::newRow("properties dialog") << u"frmPar"_qs << true << false << true;
        // The package wizard holds the values with the report it adds; nothing waits in tmpPar.
        QTest::newRow("package wizard") << u"frmWiz"_qs << false << false << false;
        QTest::newRow("package parameters") << u"frmViewer"_qs << false << false << true;
    }
    // Makes the same four edits for each caller. The names, the values and the report must come
    // out alike for all of them; the caller decides whether the list is rebuilt and whether Cancel
    // is shown.
    void okHandsOverByCaller()
    {
        QFETCH(QString, caller);
        QFETCH(bool, listRebuilt);
        QFETCH(bool, tmpParRows);
        QFETCH(bool, cancelShown);
        const auto report = test::openReport(ordersPath);
        g_ParCaller = caller;
        g_PkgRptKey = u"1>orders"_qs;
        // Start values for callers that read them. Each of the four boxes is typed over below, so
        // none of these can turn up in the results by itself.
        g_ParValues = {u"100"_qs, u"False"_qs, u"South"_qs, u"2024-01-01"_qs};
        KeyedItemList list;
        // A marker row. It has to be gone after a rebuild, which shows that the list was cleared
        // and not added to, and it has to be the one row left where the caller's list is not
        // touched.
        list.addItem(u"old"_qs, u"old"_qs, 0);
        auto dialog = open(report, &list);
        QCOMPARE(dialog->findChild<QPushButton *>(u"cmdCancel"_qs)->isVisible(), cancelShown);
        type(dialog->cmbPar(1), u"500"_qs);
        type(dialog->cmbPar(2), u"true"_qs);
        type(dialog->cmbPar(3), u"O'Brien"_qs);
        type(dialog->cmbPar(4), u"2024-02-01"_qs);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));

        QCOMPARE(g_ParNames, (QStringList{u"MinAmount"_qs, u"PaidOnly"_qs, u"Region"_qs, u"FromDate"_qs}));
        // Region loses its apostrophe in the text handed over, O'Brien becoming OBrien, and the
        // rebuilt list shows the same shortened text.
        QCOMPARE(g_ParValues, (QStringList{u"500"_qs, u"true"_qs, u"OBrien"_qs, u"2024-02-01"_qs}));
        // The report gets the values as typed, converted by type, apostrophes included.
        QCOMPARE(test::currentValues(report),
                 (QStringList{u"500"_qs, u"true"_qs, u"O'Brien"_qs, u"2024-02-01T00:00:00.000"_qs}));
        // A row's key is the parameter's name followed by its position from 1, so the third one,
        // Region, has the key Region3.
        if (listRebuilt)
            QCOMPARE(listRows(list), (QStringList{u"MinAmount1=MinAmount=500"_qs, u"PaidOnly2=PaidOnly=true"_qs,
                                                  u"Region3=Region=OBrien"_qs, u"FromDate4=FromDate=2024-02-01"_qs}));
        else
            QCOMPARE(listRows(list), QStringList{u"old=old="_qs});
        const QStringList tmpPar = home->rows(u"SELECT rptName, parName, parValue FROM tmpPar ORDER BY tmpParSeq"_qs);
        if (tmpParRows)
            QCOMPARE(tmpPar, (QStringList{u"1>orders|MinAmount|500"_qs, u"1>orders|PaidOnly|true"_qs,
                                          u"1>orders|Region|OBrien"_qs, u"1>orders|FromDate|2024-02-01"_qs}));
        else
            QVERIFY(tmpPar.isEmpty());
        QVERIFY(!g_ParCancelled);
    }

    // A value its field cannot take: the dialog says which, stays open with the focus on it, and
    // nothing changes until the values are right.
    void refusalsLeaveEverythingAsItWas_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters for a number")
            << 1 << u"lots"_qs
            << u"The value \"lots\" does not suit the parameter MinAmount. Please type a number with a point for "
               "decimals and no thousands separators, such as 1250.5."_qs;
        // An empty box has no value to quote, so its message asks for one instead of saying that
        // the value does not suit.
        QTest::newRow("empty number")
            << 1 << QString()
            << u"Please give the parameter MinAmount a value: a number with a point for decimals and no thousands "
               "separators, such as 1250.5."_qs;
        QTest::newRow("thousands separator")
            << 1 << u"1,250"_qs
            << u"The value \"1,250\" does not suit the parameter MinAmount. Please type a number with a point for "
               "decimals and no thousands separators, such as 1250.5."_qs;
        QTest::newRow("not a yes or no")
            << 2 << u"maybe"_qs
            << u"The value \"maybe\" does not suit the parameter PaidOnly. Please type True or False."_qs;
        // FromDate also takes a time, so its message offers two forms, where the Day field of the
        // date test offers just the date.
        QTest::newRow("not a date")
            << 4 << u"31/02/2024"_qs
            << u"The value \"31/02/2024\" does not suit the parameter FromDate. Please type a date as 2024-03-05, or "
               "a date and time as 2024-03-05 14:30."_qs;
        QTest::newRow("empty date")
            << 4 << QString()
            << u"Please give the parameter FromDate a value: a date as 2024-03-05, or a date and time as "
               "2024-03-05 14:30."_qs;
    }
    // Presses OK once with what the dialog offers, takes that state as the reference, then tries a
    // bad value in a second dialog and compares. The report and the list are shared by both
    // callers, so the second pass starts from what the first one left.
    void refusalsLeaveEverythingAsItWas()
    {
        QFETCH(int, position);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const auto report = test::openReport(ordersPath);
        KeyedItemList list;
        for (const QString &caller : {u"frmAddReport"_qs, u"frmWiz"_qs}) {
            g_ParCaller = caller;
            g_PkgRptKey = u"1>orders"_qs;
            // This first OK gives the report current values to compare with. Without it,
            // "unchanged" could simply mean that nothing had been set yet.
            auto first = open(report, &list);
            QTest::mouseClick(first->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
            QVERIFY(!first->isVisible());
            const QStringList listBefore = listRows(list);
            const QStringList valuesBefore = test::currentValues(report);
            const QStringList tmpParBefore = home->rows(u"SELECT * FROM tmpPar"_qs);
            // Cleared so that the comparison below counts the messages of the refused OK alone.
            home->prompts().clear();

            auto dialog = open(report, &list);
            // West is a good value in a row that is never the refused one (the positions are 1, 2
            // and 4). It must still not reach the report, because OK takes the values together or
            // not at all.
            type(dialog->cmbPar(3), u"West"_qs);
            type(dialog->cmbPar(position), value);
            QTest::keyClick(dialog->cmbPar(3)->lineEdit(), Qt::Key_Return); // Enter takes OK
            QVERIFY(dialog->isVisible());
            QCOMPARE(home->prompts().messageTexts(), QStringList{message});
            QCOMPARE(home->prompts().shown().last().icon, MessageIcon::Exclamation);
            QCOMPARE(home->prompts().shown().last().caption, u"Quillbay"_qs);
            QVERIFY(dialog->cmbPar(position)->hasFocus() || dialog->cmbPar(position)->lineEdit()->hasFocus());
            QCOMPARE(listRows(list), listBefore);
            QCOMPARE(test::currentValues(report), valuesBefore);
            QCOMPARE(home->rows(u"SELECT * FROM tmpPar"_qs), tmpParBefore);
            QCOMPARE(g_ParNames, (QStringList{QString(), QString(), QString(), QString()}));

            // The corrected value depends on the row: FromDate gets a date with a time, while "1"
            // suits both the number MinAmount and the yes-or-no PaidOnly.
            type(dialog->cmbPar(position), position == 4 ? u"2024-05-06 10:30"_qs : u"1"_qs);
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
            QCOMPARE(g_ParValues.value(2), u"West"_qs);
            QCOMPARE(test::currentValues(report).value(2), u"West"_qs);
        }
    }

    // Cancel, Esc and the window's close leave the opener's list and the report as they were;
    // the arrays hold what the load left. The package wizard's dialog can only be left by OK.
    void cancelInEveryWay_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << u"cancel"_qs;
        QTest::newRow("Esc") << u"esc"_qs;
        QTest::newRow("window close") << u"close"_qs;
    }
    void cancelInEveryWay()
    {
        QFETCH(QString, how);
        const auto report = test::openReport(ordersPath);
        KeyedItemList list;
        g_ParCaller = u"frmAddReport"_qs;
        // A first dialog is ended with OK, so that the list and the report hold North before the
        // later one is left with South typed in.
        auto first = open(report, &list);
        type(first->cmbPar(3), u"North"_qs);
        QTest::mouseClick(first->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        const QStringList listBefore = listRows(list);
        const QStringList valuesBefore = test::currentValues(report);

        // One way out per data row, applied to both dialogs below so that they are tested under
        // the same action.
        const auto leave = [&](FrmPar &d) {
            if (how == u"cancel"_qs)
                QTest::mouseClick(d.findChild<QPushButton *>(u"cmdCancel"_qs), Qt::LeftButton);
            else if (how == u"esc"_qs)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.close();
        };
        auto dialog = open(report, &list);
        type(dialog->cmbPar(3), u"South"_qs);
        leave(*dialog);
        QVERIFY(!dialog->isVisible());
        QVERIFY(g_ParCancelled);
        QCOMPARE(listRows(list), listBefore);
        QCOMPARE(test::currentValues(report), valuesBefore);
        QCOMPARE(g_ParNames, (QStringList{QString(), QString(), QString(), QString()}));
        // The North of the first OK is gone from the array though the report still has it: loading
        // the second dialog emptied both arrays before it was left.
        QCOMPARE(g_ParValues, (QStringList{QString(), QString(), QString(), QString()}));

        // The first half left the flag true. It is put back by hand so that the check below shows
        // whether the package wizard's dialog sets it.
        g_ParCancelled = false;
        g_ParCaller = u"frmWiz"_qs;
        auto package = open(report, &list);
        QVERIFY(!package->findChild<QPushButton *>(u"cmdCancel"_qs)->isVisible());
        if (how != u"cancel"_qs) // a hidden button cannot be pressed
            leave(*package);
        QVERIFY(package->isVisible());
        QVERIFY(!g_ParCancelled);
        QTest::mouseClick(package->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        QVERIFY(!package->isVisible());
    }

    // The package parameter commands: each row starts from the stored value, also an empty one;
    // OK adds no list rows.
    void viewerRowsStartFromStoredValues()
    {
        const auto report = test::openReport(ordersPath);
        g_ParCaller = u"frmViewer"_qs;
        // The second value is empty on purpose: the box has to show it empty and not fall back to
        // a default of the report.
        g_ParValues = {u"300"_qs, QString(), u"East"_qs, u"2024-03-01 00:00:00"_qs};
        KeyedItemList list;
        auto dialog = open(report, &list);
        QCOMPARE(dialog->cmbPar(1)->currentText(), u"300"_qs);
        QCOMPARE(dialog->cmbPar(2)->currentText(), QString());
        QCOMPARE(dialog->cmbPar(3)->currentText(), u"East"_qs);
        type(dialog->cmbPar(2), u"False"_qs);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        // The three rows that were not touched come back exactly as they went in, FromDate with
        // its time of 00:00:00 included.
        QCOMPARE(g_ParValues, (QStringList{u"300"_qs, u"False"_qs, u"East"_qs, u"2024-03-01 00:00:00"_qs}));
        QCOMPARE(list.count(), 0);
    }

    // Two OKs leave n rows; a date field gets its date as current value and its text handed
    // over; there is no limit on the number of fields.
    void manyFieldsAndUnconvertedTypes()
    {
        QStringList fields{u"Day|10|"_qs};
        // Day and P2 to P60 make 60 fields. Each P field has its own default, v2 to v60, so a
        // value in the wrong row would show.
        for (int i = 2; i <= 60; ++i)
            fields << QStringLiteral("P%1|12|v%1").arg(i);
        const auto report = test::openReport(test::writeParameterReport(home->file(u"r/many.rpt"_qs), fields));
        g_ParCaller = u"frmAddReport"_qs;
        KeyedItemList list;
        for (int pass = 0; pass < 2; ++pass) {
            auto dialog = open(report, &list);
            QCOMPARE(dialog->rowCount(), 60);
            type(dialog->cmbPar(1), u"2025-10-01"_qs);
            QTest::mouseClick(dialog->findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        }
        // The second OK must replace the rows of the first: 60 here, where adding would give 120.
        // The key P6060 below is the name P60 followed by position 60.
        QCOMPARE(list.count(), 60);
        QCOMPARE(list.subItem(u"P6060"_qs, 1), u"v60"_qs);
        QCOMPARE(g_ParValues.size(), 60);
        QCOMPARE(g_ParValues.first(), u"2025-10-01"_qs);
        const QStringList values = test::currentValues(report);
        // Day is a pure date and reads back without a time, unlike FromDate of the example report,
        // which comes back with T00:00:00.000.
        QCOMPARE(values.first(), u"2025-10-01"_qs);
        QCOMPARE(values.last(), u"v60"_qs);
    }

    // The main window's opener: modal over g_CrReport, answered here while it waits.
    void programOpenerShowsItModally()
    {
        g_CrReport = test::openReport(ordersPath);
        g_ParCaller = u"frmPar"_qs;
        KeyedItemList list;
        // The answer has to be arranged before the dialog is opened, because parameterDialog()
        // does not return until the dialog is closed.
        const auto answered = test::whenModal(u"frmPar"_qs, [](QDialog &d) {
            auto *region = d.findChild<QComboBox *>(u"cmbRegion"_qs);
            region->setEditText(u"East"_qs);
            QTest::mouseClick(d.findChild<QPushButton *>(u"cmdOK"_qs), Qt::LeftButton);
        });
        ProgramEditors(home->main()).parameterDialog(&list);
        // Proves that the script ran. Without this check, a dialog that never appeared would show
        // only as a missing list value.
        QVERIFY(*answered);
        QCOMPARE(list.subItem(u"Region3"_qs, 1), u"East"_qs);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FrmParTest)
#include "tst_frmpar.moc"
