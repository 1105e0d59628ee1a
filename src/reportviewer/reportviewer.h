#pragma once

#include "report/layout.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace qb::reportviewer {

class PageView;

// Shows a report's pages as they print, one page at a time in a scrolling area, with paging
// buttons and a zoom box. It opens at 81 per cent. It takes the pages of a finished run (a
// report::PageCollector gathers them) and draws each as the PDF export does.
class ReportViewer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int defaultZoom = 81;
    static constexpr int minimumZoom = 10;
    static constexpr int maximumZoom = 400;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReport(const report::LayoutHeader& header, const QList<report::LayoutPage>& pages);

    // The pages it shows, as the run laid them out.
    const QList<report::LayoutPage>& pages() const { return m_pages; }
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    int currentPage() const { return m_current; } // from 1; 0 while there are no pages
    int zoom() const;

public slots:
    void showPage(int number);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void setZoom(int percent);

signals:
    void currentPageChanged(int number);
    void zoomChanged(int percent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handlePageKey(QKeyEvent* event);
    void updateControls();
    void zoomTextEntered();

    QList<report::LayoutPage> m_pages;
    int m_current = 0;
    QToolButton* m_first;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_last;
    QLabel* m_pageLabel;
    QComboBox* m_zoomBox;
    QScrollArea* m_scroll;
    PageView* m_view;
};

} // namespace qb::reportviewer
