#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

// frmConfig, the Options dialog: edits the scheduler's poll interval (Poll) and the recipient of
// failure alerts (AlertWho). It also carries the report designer's path and the connection
// string in rows that are never shown; Save writes the designer's path back as it was loaded.
//
// A child window of the main window; Save and Cancel close it, and it deletes itself then.
class OptionsDialog final : public QWidget
{
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget *parent = nullptr);

    // The poll interval box anew from the stored Poll value ("15" when missing), as the Options
    // command does each time it brings the dialog forward.
    void showStoredPoll();

public slots:
    void cmdAddress_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

private:
    void Form_Load();

    QLineEdit *txtPolling = nullptr;
    QLineEdit *txtAl = nullptr;
    QLineEdit *txtcrwpath = nullptr;
    QLineEdit *txtDSN = nullptr;
};

} // namespace qb
