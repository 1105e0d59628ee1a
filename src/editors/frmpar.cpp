/*
 * Asks for a value for each parameter of a report, in a dialog whose rows are built at run time.
 * buildRows takes the rows from ParHandOver::Load, and cmdOK_Click collects the texts in the same
 * order, has them all checked and only then applied. g_ParCaller must be set before the dialog is
 * constructed and stay unchanged until OK, because it is read for the cancel rule, for loading and
 * again for applying.
 */
#include "editors/frmpar.h"

#include "desktop/widgets/accessiblechoice.h"
#include "editors/centreover.h"
#include "editors/parhandover.h"
#include "editors/twipsgeometry.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/prompting.h"
#include "engine/reportsession.h"
#include "engine/sharedprocedures.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace qb {

namespace {

QString comboName(const QString &parameter)
{
    QString name = parameter;
    // Spaces are removed from the name, so a parameter called Start Date gives cmbStart Date
    // without its space, cmbStartDate.
    name.remove(u' ');
    return QLatin1String("cmb") + name;
}

} // namespace

FrmPar::FrmPar(std::shared_ptr<ReportSession> report, KeyedItemList *openerList, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_report(std::move(report)),
      m_openerList(openerList)
{
    setObjectName(QStringLiteral("frmPar"));
    setWindowTitle(QStringLiteral("Add Report Parameters"));
    setModal(true);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);

    // The rows scroll only when there are more than the screen holds.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("rows"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(false);

    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setGeometry(TwipsRect(4320, 120, 1215, 375));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setGeometry(TwipsRect(4320, 600, 1215, 375));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &FrmPar::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &FrmPar::cmdCancel_Click);

    buildRows();
    m_ok->setFocus();
}

int FrmPar::designedHeight(int rows)
{
    // Zero rows count as one, which keeps room for the buttons. Three rows give 480 + 780 * 2 +
    // 960 = 3000 twips; none or one gives 1440.
    return FirstComboTop + RowStep * (qMax(rows, 1) - 1) + HeightBelowLastCombo;
}

void FrmPar::buildRows()
{
    QApplication::processEvents();
    if (!m_report)
        return;
    m_canCancel = ParCallerRulesFor(g_ParCaller).canCancel;
    if (!m_canCancel)
        m_cancel->hide();

    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("rowArea"));
    // The row area joins the dialog before any box is made, because setTabOrder needs both of its
    // widgets in the same window.
    m_scroll->setWidget(rows);
    int comboTop = FirstComboTop;
    int labelTop = FirstLabelTop;
    QWidget *previous = m_cancel;
    const QList<ParameterRow> loaded = ParHandOver::Load(*m_report, g_ParCaller);
    // Counted from 1 to match cmbPar and the label names. The third row has its box at 480 + 2 *
    // 780 = 2040 twips and its label at 1800.
    for (int i = 1; i <= loaded.size(); ++i) {
        const ParameterRow &row = loaded[i - 1];
        if (i > 1) {
            comboTop += RowStep;
            labelTop += RowStep;
        }
        auto *combo = new QComboBox(rows);
        combo->setObjectName(comboName(row.name));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(row.defaults);
        combo->setEditText(row.text);
        const QRect place = TwipsRect(240, comboTop, 3855, 315);
        // The designed height is only a minimum, so a larger font or style does not cut off the
        // text.
        combo->setGeometry(place.x(), place.y(), place.width(), qMax(place.height(), combo->sizeHint().height()));
        auto *label = new QLabel(row.name, rows);
        label->setObjectName(QStringLiteral("iLabel%1").arg(i));
        label->setGeometry(TwipsRect(240, labelTop, 3855, 240));
        // A screen reader names the box by its parameter, not by the value it holds.
        label->setBuddy(combo);
        combo->setAccessibleName(row.name);
        setTabOrder(previous, combo);
        previous = combo;
        m_rows << combo;
    }
    MakeChoicesAccessible(*rows);
    // The loop chained the boxes behind Cancel; these calls put OK in front, giving OK, Cancel,
    // then the rows from top to bottom.
    setTabOrder(m_ok, m_cancel);
    if (!m_rows.isEmpty())
        setTabOrder(m_cancel, m_rows.first());

    const QSize client = TwipsSize(ClientWidth, designedHeight(int(m_rows.size())));
    rows->resize(twips::toPixels(4320), client.height());
    int height = client.height();
    // The window is kept 60 pixels shorter than the usable screen height. The row area keeps its
    // full height, so the scroll area makes up the difference.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        height = qMin(height, screen->availableGeometry().height() - 60);
    m_scroll->setGeometry(0, 0, twips::toPixels(4320), height);
    // The scroll area covers the dialog from its top left corner, so the buttons are raised to
    // stay above it.
    m_ok->raise();
    m_cancel->raise();
    setFixedSize(client.width(), height);
}

void FrmPar::ShowModal(std::shared_ptr<ReportSession> report, KeyedItemList *openerList, QWidget *parent)
{
    FrmPar dialog(std::move(report), openerList, parent);
    CentreOver(dialog, parent);
    dialog.exec();
}

void FrmPar::cmdOK_Click()
{
    // Without a report no rows were built, and OK has nothing to check or hand over.
    if (!m_report) {
        accept();
        return;
    }
    QStringList typed;
    for (QComboBox *combo : std::as_const(m_rows))
        typed << combo->currentText();
    // Both calls are inside the block because an exception must not leave a slot. After a failure
    // the dialog stays open with the typed values.
    try {
        if (const std::optional<ParameterRefusal> refusal = ParHandOver::Check(*m_report, typed)) {
            MsgBox(refusal->message, MessageButtons::OK, MessageIcon::Exclamation);
            // cmbPar gives null for a position outside the rows; the message has then been shown
            // and no box gets the focus.
            if (QComboBox *combo = cmbPar(refusal->position)) {
                m_scroll->ensureWidgetVisible(combo);
                combo->setFocus();
                combo->lineEdit()->selectAll();
            }
            return;
        }
        ParHandOver::Apply(*m_report, g_ParCaller, typed, m_openerList);
    } catch (...) {
        const ErrorInfo failure = describeError(std::current_exception());
        ShowError(failure.description, int(failure.number));
        return;
    }
    accept();
}

void FrmPar::cmdCancel_Click()
{
    g_ParCancelled = true;
    // The base version is called by name, since the override below calls this method and the two
    // would otherwise call each other without end.
    QDialog::reject();
}

void FrmPar::reject()
{
    // Returning without closing leaves the dialog visible, so Esc and the window's close have no
    // effect for an opener that needs the values.
    if (!m_canCancel)
        return;
    cmdCancel_Click();
}

} // namespace qb
