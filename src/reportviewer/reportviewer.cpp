/*
 * Builds the viewer's paging bar, zoom box and scrolling page, and keeps them in step with the
 * pages it holds. Paging by button or key ends in showPage, which clamps the number, hands the
 * page to the view and refreshes the controls. Zoom changes likewise pass through setZoom, while
 * the zoom in force is stored only in the view. Page numbers start at 1, and 0 means that there
 * are no pages.
 */
#include "reportviewer.h"

#include "pageview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qb::reportviewer {

namespace {
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}
} // namespace

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportViewer"));
    m_first = toolButton(this, QStringLiteral("cmdFirstPage"), QStringLiteral("|<"), tr("First page"));
    m_previous = toolButton(this, QStringLiteral("cmdPreviousPage"), QStringLiteral("<"), tr("Previous page"));
    m_next = toolButton(this, QStringLiteral("cmdNextPage"), QStringLiteral(">"), tr("Next page"));
    m_last = toolButton(this, QStringLiteral("cmdLastPage"), QStringLiteral(">|"), tr("Last page"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->setObjectName(QStringLiteral("cmbZoom"));
    m_zoomBox->setEditable(true);
    // A typed zoom applies without being added to the list of choices.
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (int z : {25, 50, 75, 81, 100, 125, 150, 200, 300, 400})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);

    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrPages"));
    // The scroll area takes ownership of the view, which is why it was created without a parent.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->installEventFilter(this);
    // Focus given to the viewer goes to the scroll area, whose key presses reach handlePageKey
    // through the event filter.
    setFocusProxy(m_scroll);
    setFocusPolicy(Qt::StrongFocus);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{m_first, m_previous, m_pageLabel, m_next, m_last})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(m_zoomBox);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, &ReportViewer::firstPage);
    connect(m_previous, &QToolButton::clicked, this, &ReportViewer::previousPage);
    connect(m_next, &QToolButton::clicked, this, &ReportViewer::nextPage);
    connect(m_last, &QToolButton::clicked, this, &ReportViewer::lastPage);
    connect(m_zoomBox, &QComboBox::activated, this, [this](int index) { setZoom(m_zoomBox->itemData(index).toInt()); });
    // This fires on Enter and also when the box loses focus, so a typed zoom takes effect either
    // way.
    connect(m_zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &ReportViewer::zoomTextEntered);

    // The view starts at 100, so this call sets both its size and the text in the box. It needs
    // both widgets to exist.
    setZoom(defaultZoom);
    updateControls();
}

ReportViewer::~ReportViewer()
{
    // The children outlive this part of the object while QWidget deletes them; the focus they
    // lose then must not reach back into it.
    m_zoomBox->disconnect(this);
    m_zoomBox->lineEdit()->disconnect(this);
    m_scroll->removeEventFilter(this);
}

void ReportViewer::setReport(const report::LayoutHeader& header, const QList<report::LayoutPage>& pages)
{
    m_pages = pages;
    // The header goes first, because setting it makes the view forget its page; with an empty list
    // the view therefore stays blank.
    m_view->setHeader(header);
    // Zero matches no page, so showPage(1) reports a change even if the previous report was also
    // on page 1.
    m_current = 0;
    if (!m_pages.isEmpty())
        showPage(1);
    else
        updateControls();
}

int ReportViewer::zoom() const
{
    return m_view->zoom();
}

void ReportViewer::showPage(int number)
{
    if (m_pages.isEmpty())
        return;
    // Out-of-range numbers go to the nearest page: of 5 pages, 0 gives 1 and 6 gives 5. The button
    // slots rely on this and do no checks of their own.
    number = qBound(1, number, pageCount());
    const bool changed = number != m_current;
    m_current = number;
    m_view->setPage(m_pages.at(number - 1));
    // A newly shown page starts at its top; paging backwards by key moves to the foot afterwards.
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
    if (changed)
        emit currentPageChanged(number);
}

void ReportViewer::firstPage()
{
    showPage(1);
}

void ReportViewer::previousPage()
{
    showPage(m_current - 1);
}

void ReportViewer::nextPage()
{
    showPage(m_current + 1);
}

void ReportViewer::lastPage()
{
    showPage(pageCount());
}

void ReportViewer::setZoom(int percent)
{
    percent = qBound(minimumZoom, percent, maximumZoom);
    const bool changed = percent != m_view->zoom();
    m_view->setZoom(percent);
    // The text is rewritten even when the zoom stays the same, so that "81" becomes "81%" and an
    // entry of 500 shows the clamped "400%".
    m_zoomBox->setEditText(QStringLiteral("%1%").arg(percent));
    if (changed)
        emit zoomChanged(percent);
}

void ReportViewer::zoomTextEntered()
{
    QString text = m_zoomBox->currentText().trimmed();
    // The percent sign is optional: "120%" and "120" both give 120, while "87.5" is no whole
    // number and fails.
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int percent = text.toInt(&ok);
    // Text that is not a number puts the box back to the zoom in force.
    setZoom(ok ? percent : zoom());
}

void ReportViewer::keyPressEvent(QKeyEvent* event)
{
    if (!handlePageKey(event))
        QWidget::keyPressEvent(event);
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The scrolling area has the keyboard; its own page keys would only scroll.
    if (watched == m_scroll && event->type() == QEvent::KeyPress)
        return handlePageKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Returns whether the key was used up. Both the event filter and keyPressEvent pass on what it
// declines.
bool ReportViewer::handlePageKey(QKeyEvent* event)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageDown:
        // Scroll to the foot of the page first, then on to the next page.
        if (bar->value() < bar->maximum())
            bar->setValue(bar->value() + bar->pageStep());
        else
            nextPage();
        return true;
    case Qt::Key_PageUp:
        if (bar->value() > bar->minimum()) {
            bar->setValue(bar->value() - bar->pageStep());
        } else if (m_current > 1) {
            previousPage();
            // This must follow previousPage, which scrolls to the top; reading backwards continues
            // from the foot of the earlier page.
            bar->setValue(bar->maximum());
        }
        return true;
    case Qt::Key_Home:
        // Without Ctrl, Home and End are left to the default handling.
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return true;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void ReportViewer::updateControls()
{
    // With no pages both the current number and the count are 0, so these comparisons disable all
    // four buttons.
    m_first->setEnabled(m_current > 1);
    m_previous->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < pageCount());
    m_last->setEnabled(m_current < pageCount());
    m_pageLabel->setText(pageCount() == 0 ? tr("No pages") : tr("%1 of %2").arg(m_current).arg(pageCount()));
}

} // namespace qb::reportviewer
