#include "desktop/frmtest.h"

#include "engine/busyscope.h"
#include "engine/enginereport.h"
#include "engine/errorinfo.h"
#include "engine/globals.h"
#include "engine/prompting.h"
#include "engine/sharedprocedures.h"
#include "platform/twips.h"
#include "report/export/pagecollector.h"
#include "report/report.h"
#include "report/reporterror.h"
#include "reportviewer/reportviewer.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qb {

namespace {
constexpr int WindowHeightTwips = 8800;
constexpr int WindowWidthTwips = 14400;
constexpr int ViewerMarginTwips = 120;
constexpr int ViewerWidthLessTwips = 300;
constexpr int ViewerHeightLessTwips = 600;
constexpr int PreviewZoom = 81;

// The designed place of a child window moved and cut to the visible part of its area, so that no
// part of it lies outside the main window; a window of its own keeps the designed place.
QRect InsideArea(const QWidget *window, QRect place)
{
    const QMdiSubWindow *frame = qobject_cast<const QMdiSubWindow *>(window);
    const QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return place;
    const QRect room = area->viewport()->rect();
    place.setSize(place.size().boundedTo(room.size()));
    place.moveLeft(qBound(0, place.x(), room.width() - place.width()));
    place.moveTop(qBound(0, place.y(), room.height() - place.height()));
    return place;
}
} // namespace

FrmTest::FrmTest(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTest"));
    setWindowTitle(QStringLiteral("REPORT VIEWER - "));
    setAttribute(Qt::WA_DeleteOnClose);
    m_crp = new reportviewer::ReportViewer(this);
    m_crp->setObjectName(QStringLiteral("crp"));
}

FrmTest::~FrmTest() = default;

QWidget *FrmTest::outerWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return frame;
    return this;
}

void FrmTest::takeCurrentReport()
{
    m_report = g_CrReport;
    if (!m_report)
        throw report::ReportError(report::ReportError::NoReportOpen, QStringLiteral("No report is open."));
    setWindowTitle(QStringLiteral("REPORT VIEWER - ") + m_report->title().toUpper());
}

void FrmTest::Form_Load()
{
    BusyScope busy;
    try {
        takeCurrentReport();
        QWidget *window = outerWindow();
        window->setGeometry(
            InsideArea(window, QRect(window->x(), 0, twips::toPixels(WindowWidthTwips), twips::toPixels(WindowHeightTwips))));
        window->show();
        // The user may close the window while its events run; then there is nothing to show.
        const QPointer<FrmTest> self(this);
        QCoreApplication::processEvents();
        if (!self)
            return;
        Form_Resize();
        showReport();
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        busy.release();
        MsgBox(error.text(), MessageButtons::OK, MessageIcon::Exclamation);
    }
}

void FrmTest::showCurrentReport()
{
    BusyScope busy;
    try {
        takeCurrentReport();
        showReport();
    } catch (...) {
        const ErrorInfo error = describeError(std::current_exception());
        busy.release();
        MsgBox(error.text(), MessageButtons::OK, MessageIcon::Exclamation);
    }
}

void FrmTest::showReport()
{
    auto *session = dynamic_cast<EngineReportSession *>(m_report.get());
    if (!session)
        throw report::ReportError(report::ReportError::NoReportOpen, QStringLiteral("No report is open."));
    report::PageCollector pages;
    session->report().run(pages);
    m_crp->setReport(pages.header(), pages.pages());
    m_crp->setZoom(PreviewZoom);
}

void FrmTest::Form_Resize()
{
    // Measured against the whole window, as it was designed; a window too small for the viewer
    // leaves it at its last size.
    const QSize outer = outerWindow()->size();
    const int width = outer.width() - twips::toPixels(ViewerWidthLessTwips);
    const int height = outer.height() - twips::toPixels(ViewerHeightLessTwips);
    if (width <= 0 || height <= 0)
        return;
    const int margin = twips::toPixels(ViewerMarginTwips);
    m_crp->setGeometry(margin, margin, width, height);
    update();
}

void FrmTest::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

} // namespace qb
