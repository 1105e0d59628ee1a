#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace qb {

class ReportSession;

// frmAdvanced, "Advanced Properties": edits a record selection formula. Apply checks the formula
// with the report engine against the report's tables and parameters; a formula with a fault is
// refused with the engine's message, the cursor at the fault, and the dialog stays open. Modal;
// Cancel, Esc and the close box leave without a change.
class FrmAdvanced final : public QDialog
{
    Q_OBJECT

public:
    // report: the report the formula is for (checked against it); null checks nothing.
    FrmAdvanced(const QString &formula, std::shared_ptr<const ReportSession> report, QWidget *parent = nullptr);

    // FormulaHandOver: shows the dialog modally over the formula; the formula Apply took, or
    // nothing when the user cancelled.
    static std::optional<QString> Edit(const QString &formula, std::shared_ptr<const ReportSession> report,
                                       QWidget *parent);

    // The text of txtForm.
    QString formula() const;

public slots:
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cleanUp();

    std::shared_ptr<const ReportSession> m_report;
    QPlainTextEdit *m_form = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace qb
