#pragma once

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

// Runs the independent readers the exports are checked with and turns their output into rows of
// texts.
namespace readers {

inline QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    // The readers write UTF-8 only in a UTF-8 locale (catdoc turns even an apostrophe into '?'
    // in the C locale).
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        qWarning("cannot start %s", qPrintable(program));
        return QStringLiteral("<cannot start %1>").arg(program);
    }
    p.closeWriteChannel();
    p.waitForFinished(120000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Splits CSV as xls2csv writes it: fields in double quotes with doubled quotes inside, or bare.
inline QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text.at(i + 1) == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row << field;
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\f') {
            if (any || !field.isEmpty()) {
                row << field;
                rows << row;
            }
            row.clear();
            field.clear();
            any = false;
        } else if (c != '\r') {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

inline QStringList withoutEmpty(const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            out << f.trimmed();
    return out;
}

// The lines of a PDF as pdftotext -layout shows them, each cut into the texts that stand two or
// more spaces apart; blank lines left out.
inline QList<QStringList> pdfLines(const QString& path)
{
    QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    text.replace(QChar(0xFB01), QStringLiteral("fi"));
    QList<QStringList> rows;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\n\f]")))) {
        const QStringList fields = withoutEmpty(line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}"))));
        if (!fields.isEmpty())
            rows << fields;
    }
    return rows;
}

// The lines of rich text as unrtf --text shows them, cut at its tabs. Its text output knows
// ASCII only, so letters beyond it come out as '?'.
inline QList<QStringList> rtfLines(const QString& path)
{
    QString text = run(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
    for (QChar& ch : text)
        if (ch.unicode() > 0x7F)
            ch = u'?';
    const QString rule = QStringLiteral("-----------------\n");
    const qsizetype body = text.indexOf(rule);
    QList<QStringList> rows;
    for (const QString& line : text.mid(body < 0 ? 0 : body + rule.size()).split(u'\n')) {
        const QStringList fields = withoutEmpty(line.split(u'\t'));
        if (!fields.isEmpty())
            rows << fields;
    }
    return rows;
}

// A date as a spreadsheet counts it: days since 30 December 1899 (from March 1900 on). xls2csv
// shows a date under a custom date format (a report column's date-format) as this number, since
// it knows Excel's built-in date formats only.
inline QString spreadsheetDay(const QDate& date)
{
    return QString::number(QDate(1899, 12, 30).daysTo(date));
}

// The rows of a workbook as xls2csv shows them (dates of built-in formats as yyyy-mm-dd), empty
// cells left out.
inline QList<QStringList> xlsLines(const QString& path)
{
    QList<QStringList> rows;
    for (const QStringList& r : parseCsv(run(QStringLiteral("xls2csv"), {QStringLiteral("-f"), QStringLiteral("%Y-%m-%d"), path}))) {
        const QStringList fields = withoutEmpty(r);
        if (!fields.isEmpty())
            rows << fields;
    }
    return rows;
}

// The table rows of an HTML page through Python's html.parser (tests/report/export/htmlrows.py,
// which also fails on a page that is not well formed or holds a script element): the row's
// class first, then its cells' texts. A page it refuses gives one row: "not read" and why.
inline QList<QStringList> htmlLines(const QString& path)
{
    int exitCode = -1;
    const QString script = qEnvironmentVariable("QB_SOURCE_DIR") + QStringLiteral("/tests/report/export/htmlrows.py");
    const QString out = run(QStringLiteral("/usr/bin/python3"), {script, path}, &exitCode);
    if (exitCode != 0)
        return {{QStringLiteral("not read"), out}};
    QList<QStringList> rows;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        rows << (QStringList{fields.constFirst()} + withoutEmpty(fields.mid(1)));
    }
    return rows;
}

} // namespace readers
