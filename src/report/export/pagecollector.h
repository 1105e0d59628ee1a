#pragma once

#include "report/layout.h"

namespace qb::report {

// Keeps every page of a run, for the viewer, which pages back and forth. Memory grows with the
// report; the exports stream instead.
class PageCollector : public LayoutSink
{
public:
    void begin(const LayoutHeader& header) override
    {
        m_header = header;
        m_pages.clear();
        m_finished = false;
    }
    void page(const LayoutPage& page) override { m_pages.append(page); }
    void end() override { m_finished = true; }

    const LayoutHeader& header() const { return m_header; }
    const QList<LayoutPage>& pages() const { return m_pages; }
    bool finished() const { return m_finished; }

private:
    LayoutHeader m_header;
    QList<LayoutPage> m_pages;
    bool m_finished = false;
};

} // namespace qb::report
