/*
 * Drives the report viewer through its public calls and through child controls found by object
 * name, then checks page, zoom, label and picture. load() feeds the sales fixture to a
 * PageCollector and hands the collected header and pages to the viewer. Five of the tests start
 * from it, each on a viewer of its own, so no state passes between them; the empty report and the
 * screenshot supply their own pages. Tests that need real scrolling show the window and wait until
 * it is exposed.
 */
#include "salesfixture.h"

#include "report/application.h"
#include "report/export/pagecollector.h"
#include "report/export/pagepainter.h"
#include "report/report.h"
#include "reportviewer/pageview.h"
#include "reportviewer/reportviewer.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace qb::report;
using qb::reportviewer::PageView;
using qb::reportviewer::ReportViewer;

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after. load() stands outside the slots section so that it is not run as a test.
class TestReportViewer : public QObject
{
    Q_OBJECT

private slots:
    void opensAtEightyOnePercent();
    void pagesThroughTheReport();
    void zoomScalesThePage_data();
    void zoomScalesThePage();
    void drawsWhatThePdfDraws();
    void pageKeysScrollThenTurn();
    void emptyReport();
    void screenshot();

private:
    void load(ReportViewer& viewer)
    {
        PageCollector pages;
        salesfixture::feed(pages);
        QVERIFY(pages.finished());
        viewer.setReport(pages.header(), pages.pages());
    }
};

void TestReportViewer::opensAtEightyOnePercent()
{
    ReportViewer viewer;
    load(viewer);
    // Nothing has set a zoom yet, so 81 is what the viewer starts with. The zoom test relies on it
    // as its reference width and as the value that bad input leaves in place.
    QCOMPARE(viewer.zoom(), 81);
    QCOMPARE(viewer.findChild<QComboBox*>("cmbZoom")->currentText(), "81%");
    QCOMPARE(viewer.pageCount(), 3);
    QCOMPARE(viewer.currentPage(), 1);
    QCOMPARE(viewer.findChild<QLabel*>("lblPage")->text(), "1 of 3");
}

void TestReportViewer::pagesThroughTheReport()
{
    ReportViewer viewer;
    load(viewer);
    // Watching starts after load(), so a page change made by loading is not counted.
    QSignalSpy changed(&viewer, &ReportViewer::currentPageChanged);
    auto* next = viewer.findChild<QToolButton*>("cmdNextPage");
    auto* previous = viewer.findChild<QToolButton*>("cmdPreviousPage");
    auto* last = viewer.findChild<QToolButton*>("cmdLastPage");
    auto* first = viewer.findChild<QToolButton*>("cmdFirstPage");
    QVERIFY(!previous->isEnabled() && !first->isEnabled());
    next->click();
    QCOMPARE(viewer.currentPage(), 2);
    last->click();
    QCOMPARE(viewer.currentPage(), 3);
    QVERIFY(!next->isEnabled() && !last->isEnabled());
    viewer.nextPage(); // past the end stays on the last page
    QCOMPARE(viewer.currentPage(), 3);
    first->click();
    QCOMPARE(viewer.currentPage(), 1);
    // A page number beyond the end is brought back to the last page, here 99 to 3.
    viewer.showPage(99);
    QCOMPARE(viewer.currentPage(), 3);
    QCOMPARE(viewer.findChild<QLabel*>("lblPage")->text(), "3 of 3");
    // The four changes are 1 to 2, 2 to 3, 3 to 1 and 1 to 3; nextPage() on the last page must not
    // signal.
    QCOMPARE(changed.size(), 4);
}

void TestReportViewer::zoomScalesThePage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("zoom");
    QTest::newRow("double size") << "162%" << 162;
    QTest::newRow("without the sign") << "100" << 100;
    // Numbers outside the range end at the nearer limit, while text that is no number keeps the
    // current zoom.
    QTest::newRow("too small") << "1" << ReportViewer::minimumZoom;
    QTest::newRow("too large") << "5000%" << ReportViewer::maximumZoom;
    QTest::newRow("not a number") << "big" << 81;
}

void TestReportViewer::zoomScalesThePage()
{
    QFETCH(QString, typed);
    QFETCH(int, zoom);
    ReportViewer viewer;
    load(viewer);
    auto* view = viewer.findChild<PageView*>();
    const int widthAt81 = view->width();
    auto* edit = viewer.findChild<QComboBox*>("cmbZoom")->lineEdit();
    edit->setText(typed);
    // setText() does not emit editingFinished, so the test emits it in place of the user pressing
    // Enter or leaving the field.
    emit edit->editingFinished();
    QCOMPARE(viewer.zoom(), zoom);
    QCOMPARE(viewer.findChild<QComboBox*>("cmbZoom")->currentText(), QString("%1%").arg(zoom));
    // The width must grow in proportion, within two pixels for rounding. A view 660 wide at 81%
    // should be about 814.8 wide at 100%, so 813 to 816 pass.
    QVERIFY(qAbs(view->width() - widthAt81 * zoom / 81.0) <= 2);
}

// The screen shows what the PDF holds: the view's picture is the page painter's picture.
void TestReportViewer::drawsWhatThePdfDraws()
{
    ReportViewer viewer;
    load(viewer);
    viewer.showPage(2);
    auto* view = viewer.findChild<PageView*>();
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QImage drawn(view->size(), QImage::Format_RGB32);
    drawn.setDevicePixelRatio(shown.devicePixelRatio());
    // A new QImage holds undefined pixels, so the paper has to be filled in before painting.
    drawn.fill(Qt::white);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&drawn);
        painter.scale(view->scale(), view->scale());
        // showPage() counts from 1 and the list from 0, so at(1) is the page shown as 2.
        PagePainter(salesfixture::header()).paint(painter, salesfixture::pages().at(1));
    }
    // Sizes are compared first because the loop reads both images at the same coordinates.
    QCOMPARE(shown.size(), drawn.size());
    // Glyph rasterising may differ by a shade between devices; count pixels that differ clearly.
    int differing = 0, inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = drawn.pixel(x, y);
            if (qGray(b) < 128)
                ++inked;
            if (qAbs(qGray(a) - qGray(b)) > 64)
                ++differing;
        }
    // Without this, two blank pictures would agree and prove nothing.
    QVERIFY(inked > 500);
    // Fewer than one clear difference per 50 dark pixels is allowed: with 5000 inked pixels, 99
    // pass and 100 fail.
    QVERIFY2(differing < inked / 50, qPrintable(QString("%1 of %2").arg(differing).arg(inked)));
}

void TestReportViewer::pageKeysScrollThenTurn()
{
    ReportViewer viewer;
    viewer.resize(700, 400);
    load(viewer);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QScrollBar* bar = viewer.findChild<QScrollArea*>("scrPages")->verticalScrollBar();
    // The window is kept low so that a page does not fit; with nothing to scroll, the first Page
    // Down could not be told from a page turn.
    QVERIFY(bar->maximum() > 0);
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    QCOMPARE(viewer.currentPage(), 1);
    QVERIFY(bar->value() > 0);
    // The limit of ten presses makes a page that never turns fail the check below instead of
    // looping forever.
    for (int i = 0; i < 10 && viewer.currentPage() == 1; ++i)
        QTest::keyClick(&viewer, Qt::Key_PageDown);
    QCOMPARE(viewer.currentPage(), 2);
    // Turning forward lands at the top of the new page and turning back at the bottom of the
    // earlier one, so reading continues where it left off.
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    QCOMPARE(viewer.currentPage(), 1);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(&viewer, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(viewer.currentPage(), 3);
    // The same keys where the user has them, in the scrolling area.
    auto* area = viewer.findChild<QScrollArea*>("scrPages");
    QTest::keyClick(area, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(viewer.currentPage(), 1);
    for (int i = 0; i < 10 && viewer.currentPage() == 1; ++i)
        QTest::keyClick(area, Qt::Key_PageDown);
    QCOMPARE(viewer.currentPage(), 2);
}

void TestReportViewer::emptyReport()
{
    ReportViewer viewer;
    viewer.setReport(salesfixture::header(), {});
    QCOMPARE(viewer.pageCount(), 0);
    // With no pages the current page is 0, not 1, and nextPage() must leave it there.
    QCOMPARE(viewer.currentPage(), 0);
    viewer.nextPage();
    QCOMPARE(viewer.currentPage(), 0);
    QCOMPARE(viewer.findChild<QLabel*>("lblPage")->text(), "No pages");
    // grab() paints the widget, so this also runs the drawing code without a page.
    QVERIFY(!viewer.grab().isNull());
}

// Makes the picture for the documentation when asked to: QB_VIEWER_SCREENSHOT names the file.
void TestReportViewer::screenshot()
{
    const QString path = qEnvironmentVariable("QB_VIEWER_SCREENSHOT");
    if (path.isEmpty())
        QSKIP("QB_VIEWER_SCREENSHOT is not set");
    // The grouped example, run by the engine as a user would see it.
    std::shared_ptr<Report> report = Application().OpenReport(
        QDir(qEnvironmentVariable("QB_BINARY_DIR")).filePath("examples/regions.rpt"));
    // A fixed print time keeps the picture from changing with the moment it is made.
    report->setPrintTime(QDateTime(QDate(2024, 7, 1), QTime(9, 30)));
    PageCollector pages;
    report->run(pages);
    QVERIFY(pages.finished());
    ReportViewer viewer;
    viewer.resize(980, 700); // the example prints in landscape
    viewer.setReport(pages.header(), pages.pages());
    viewer.show();
    viewer.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(viewer.grab().save(path));
}

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReportViewer)
#include "tst_reportviewer.moc"
