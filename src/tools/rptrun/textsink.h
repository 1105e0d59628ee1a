#pragma once

#include "report/layout.h"

#include <QTextStream>

// Prints a laid-out report as text, one line per row with the cells separated by tabs: detail
// rows as they are, group headings after "# ", footers after "= " (label, then the totals).
class TextSink : public qb::report::LayoutSink
{
public:
    explicit TextSink(QTextStream& out, bool showPages) : m_out(out), m_showPages(showPages) {}

    void begin(const qb::report::LayoutHeader& header) override;
    void page(const qb::report::LayoutPage& page) override;
    void end() override;

    int detailRows() const { return m_details; }

private:
    QTextStream& m_out;
    bool m_showPages;
    int m_details = 0;
};
