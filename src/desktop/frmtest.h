#pragma once

#include <QWidget>

#include <memory>

namespace qb {

class ReportSession;

namespace reportviewer {
class ReportViewer;
}

// frmTest, "REPORT VIEWER - ": the preview window, a child window of the main window that shows
// the report g_CrReport held when the window loaded or was last asked to show the current report,
// in the report viewer crp. It keeps that report whatever becomes current afterwards.
class FrmTest final : public QWidget
{
    Q_OBJECT

public:
    explicit FrmTest(QWidget *parent = nullptr);
    ~FrmTest() override;

    // Takes the current report, sizes the window inside the visible part of the main window's
    // area, runs the report into the viewer at 81 %. A failure shows its box; the window stays as
    // far as it got.
    void Form_Load();
    // The open window takes the current report and its caption, keeping its place and size.
    void showCurrentReport();

    reportviewer::ReportViewer *viewer() const { return m_crp; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The window itself: its frame inside the main window, or the widget when it stands alone.
    QWidget *outerWindow();
    void Form_Resize();
    void takeCurrentReport();
    void showReport();

    reportviewer::ReportViewer *m_crp = nullptr;
    std::shared_ptr<ReportSession> m_report;
};

} // namespace qb
