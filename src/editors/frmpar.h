#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QComboBox;
class QPushButton;
class QScrollArea;

namespace qb {

class KeyedItemList;
class ReportSession;

// frmPar, "Add Report Parameters": one label and one editable combo box per parameter field of a
// report, offering the field's default values. The opener's tag in g_ParCaller decides where the
// values go on OK (see ParHandOver). Modal; Cancel, Esc and the window's close cancel, except for
// the package wizard, which must get a value for every field.
//
// Every value is checked before anything changes: OK with a value its field cannot take says
// which, puts the focus on it and leaves everything as it was.
class FrmPar final : public QDialog
{
    Q_OBJECT

public:
    // Places in twips.
    static constexpr int ClientWidth = 5655;
    static constexpr int FirstComboTop = 480;
    static constexpr int FirstLabelTop = 240;
    static constexpr int RowStep = 780;
    static constexpr int HeightBelowLastCombo = 960;

    // report: the report whose fields are entered (the opener's own, or g_CrReport); openerList:
    // the opener's lsvPar to rebuild on OK, or null.
    FrmPar(std::shared_ptr<ReportSession> report, KeyedItemList *openerList, QWidget *parent = nullptr);

    // Shows the dialog modally and returns once it closed by OK or Cancel.
    static void ShowModal(std::shared_ptr<ReportSession> report, KeyedItemList *openerList, QWidget *parent);

    // The combo box of field i, from 1.
    QComboBox *cmbPar(int i) const { return m_rows.value(i - 1); }
    int rowCount() const { return int(m_rows.size()); }
    // The window's height as designed, in twips: the last combo box's top plus 960.
    static int designedHeight(int rows);

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();
    // Esc and the window system's close: Cancel when the opener allows it, else nothing.
    void reject() override;

private:
    void buildRows();

    std::shared_ptr<ReportSession> m_report;
    KeyedItemList *m_openerList;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QComboBox *> m_rows;
    bool m_canCancel = true;
};

} // namespace qb
