#pragma once

#include "desktop/frmmain.h"
#include "desktop/widgets/keyeditemlist.h"
#include "editors/frmaddreport.h"
#include "engine/reportsession.h"
#include "modaldialogs.h"
#include "windowtestfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace qb::test {

// Drives the schedule wizard as a user would: through its real widgets, found by their names,
// with keys and clicks; the file dialog and the boxes answered by the folder's scripted prompts.
class WizardDriver
{
public:
    WizardDriver(WindowTestFolder &home) : m_home(home) {}

    // Opens the wizard the way the menu and the desk toolbar do.
    FrmAddReport *open()
    {
        if (!m_home.main().isVisible()) {
            m_home.main().show();
            if (!QTest::qWaitForWindowExposed(&m_home.main()))
                qWarning("the main window was not shown");
        }
        m_home.main().editorWindows().scheduleWizard();
        return wizard();
    }
    FrmAddReport *wizard() const { return m_home.main().findChild<FrmAddReport *>(QStringLiteral("frmAddReport")); }

    template <class W> W *get(const char *name) const
    {
        W *w = wizard()->findChild<W *>(QLatin1String(name));
        if (!w)
            qWarning("no widget %s", name);
        return w;
    }

    void click(const char *button) { QTest::mouseClick(get<QAbstractButton>(button), Qt::LeftButton); }
    void next() { click("cmdNext"); }
    void back() { click("cmdBack"); }

    // Types into a box as a user does: focus, everything selected, the new text, then Tab away
    // (which runs the box's clean-up) unless told to stay.
    void type(const char *box, const QString &text, bool leave = true)
    {
        QWidget *w = get<QWidget>(box);
        w->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            line->home(false);
        } else {
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w, Qt::Key_Delete);
        }
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClicks(w, lines[i]);
        }
        if (leave)
            QTest::keyClick(w, Qt::Key_Tab);
    }

    // Steps through the folder list with the keyboard to the folder of that name.
    void chooseFolder(const QString &name)
    {
        auto *combo = get<QComboBox>("cmbFolder");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < 50 && combo->currentText() != name; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    void chooseFormat(const QString &name)
    {
        auto *combo = get<QComboBox>("cmbFormat");
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < 10 && combo->currentText() != name; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // Browse... answered with a file.
    void pick(const QString &file)
    {
        m_home.prompts().queueFile(file);
        click("cmdBrowse");
    }

    // "S&et Paramaters", the dialog answered by act (which ends with OK or Cancel).
    bool setParameters(std::function<void(QDialog &)> act)
    {
        const auto answered = whenModal(QStringLiteral("frmPar"), std::move(act));
        click("cmdPar");
        return *answered;
    }
    static void parameterValue(QDialog &d, const char *combo, const QString &text)
    {
        auto *c = d.findChild<QComboBox *>(QLatin1String(combo));
        c->setFocus();
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(c->lineEdit(), text);
    }
    static void press(QDialog &d, const char *button)
    {
        QTest::mouseClick(d.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }

    // From the welcome panel to the summary with a sound schedule of the report: the folder,
    // the report, a title; the defaults of step 2; one recipient; the dialog's defaults, PDF.
    void toStep(int step, const QString &report, const QString &folder)
    {
        next();
        if (step <= 1)
            return;
        chooseFolder(folder);
        pick(report);
        next();
        if (step <= 2)
            return;
        next();
        if (step <= 3)
            return;
        type("txtRecipient", QStringLiteral("sales@example.com"));
        next();
        if (step <= 4)
            return;
        if (wizard()->report() && wizard()->report()->parameterCount() > 0)
            setParameters([](QDialog &d) { press(d, "cmdOK"); });
        chooseFormat(QStringLiteral("Acrobat Format (PDF)"));
        next();
    }

private:
    WindowTestFolder &m_home;
};

} // namespace qb::test
