/*
 * Lets the user edit a formula text and gives it back only once it has passed a check. Edit is the
 * entry point: it builds the dialog on the stack, runs it modally and reads the text box after
 * Apply. The same quote clean-up runs when the box loses the focus and again at the start of
 * Apply, so the text that is checked is also the text that is returned.
 */
#include "editors/frmadvanced.h"

#include "editors/centreover.h"
#include "editors/formulacheck.h"
#include "editors/twipsgeometry.h"
#include "engine/prompting.h"
#include "engine/reportsession.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qb {

FrmAdvanced::FrmAdvanced(const QString &formula, std::shared_ptr<const ReportSession> report, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_report(std::move(report))
{
    setObjectName(QStringLiteral("frmAdvanced"));
    setWindowTitle(QStringLiteral("Advanced Properties"));
    setModal(true);
    setFixedSize(TwipsSize(6855, 3615));

    auto *label = new QLabel(QStringLiteral("Record Selection Formula"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(TwipsRect(120, 120, 6615, 240));

    m_form = new QPlainTextEdit(this);
    m_form->setObjectName(QStringLiteral("txtForm"));
    m_form->setGeometry(TwipsRect(120, 360, 6615, 2655));
    m_form->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_form->setTabChangesFocus(true);
    m_form->setPlainText(formula);
    m_form->installEventFilter(this);
    label->setBuddy(m_form);

    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(TwipsRect(4200, 3120, 1215, 375));
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // no longer mean Apply.
    m_cancel->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("Apply"), this);
    m_ok->setObjectName(QStringLiteral("cmdOk"));
    m_ok->setGeometry(TwipsRect(5520, 3120, 1215, 375));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &FrmAdvanced::cmdOk_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FrmAdvanced::cmdCancel_Click);
    setTabOrder(m_form, m_cancel);
    setTabOrder(m_cancel, m_ok);
    m_form->setFocus();
}

QString FrmAdvanced::formula() const
{
    return m_form->toPlainText();
}

void FrmAdvanced::cleanUp()
{
    const QString text = m_form->toPlainText();
    const QString quoted = FormulaQuotes(text);
    // Setting the text again would drop the undo history and move the cursor, so an already clean
    // text is left untouched.
    if (quoted == text)
        return;
    // Same length: the cursor stays where it was.
    const int position = m_form->textCursor().position();
    m_form->setPlainText(quoted);
    QTextCursor cursor = m_form->textCursor();
    cursor.setPosition(position);
    m_form->setTextCursor(cursor);
}

bool FrmAdvanced::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::FocusOut)
        cleanUp();
    // The base result lets the focus event go on to the box, which still has to handle it.
    return QDialog::eventFilter(watched, event);
}

void FrmAdvanced::cmdOk_Click()
{
    // Apply may be reached by Enter without the box losing the focus.
    cleanUp();
    // The clean-up has to come before this check: the fault's position counts characters in the
    // text now in the box. A refusal returns before accept(), so exec() in Edit keeps running.
    if (m_report)
        if (const std::optional<FormulaFault> fault = FindFormulaFault(formula(), m_report.get())) {
            MsgBox(fault->message, MessageButtons::OK, MessageIcon::Exclamation);
            ShowFormulaFault(*m_form, *fault);
            return;
        }
    accept();
}

void FrmAdvanced::cmdCancel_Click()
{
    reject();
}

std::optional<QString> FrmAdvanced::Edit(const QString &formula, std::shared_ptr<const ReportSession> report,
                                         QWidget *parent)
{
    // Nothing returned means cancelled, while an accepted empty formula comes back as an empty
    // string; callers must keep the two apart.
    FrmAdvanced dialog(formula, std::move(report), parent);
    CentreOver(dialog, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.formula();
}

} // namespace qb
