#pragma once

#include "report/layout.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

// Small helpers the report tests share: the example folder of the build, files written into a
// test's own temporary folder, and a sink that keeps everything a run produced.
namespace reporttest {

inline QString examplesDir()
{
    return QDir(qEnvironmentVariable("QB_BINARY_DIR")).absoluteFilePath(QStringLiteral("examples"));
}

inline QString writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text);
    return path;
}

class CollectSink : public qb::report::LayoutSink
{
public:
    void begin(const qb::report::LayoutHeader& h) override
    {
        header = h;
        ++begins;
    }
    void page(const qb::report::LayoutPage& p) override { pages << p; }
    void end() override { ++ends; }

    QList<qb::report::LayoutRow> rows(qb::report::RowKind kind) const
    {
        QList<qb::report::LayoutRow> out;
        for (const auto& p : pages)
            for (const auto& r : p.rows)
                if (r.kind == kind)
                    out << r;
        return out;
    }
    // The text of one column of every detail row, in order.
    QStringList column(int index) const
    {
        QStringList out;
        for (const auto& r : rows(qb::report::RowKind::Detail))
            out << r.cells.at(index).text;
        return out;
    }

    qb::report::LayoutHeader header;
    QList<qb::report::LayoutPage> pages;
    int begins = 0;
    int ends = 0;
};

} // namespace reporttest
