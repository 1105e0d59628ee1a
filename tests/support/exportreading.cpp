/*
 * Reads exports back as text by running command-line tools, and reduces that text to lists a test
 * can compare. Each tool goes through runProgram(), which warns about a failure and still returns
 * what was printed. orderNumbers() takes the ids from an export's text while expectedOrders() asks
 * the database for them, so both sides come out as plain string lists.
 */
#include "exportreading.h"

#include <QProcess>

namespace qb::test {

QString runProgram(const QString &program, const QStringList &arguments, QString *errors)
{
    QProcess p;
    p.start(program, arguments);
    // This is also false when the program could not be started.
    const bool finished = p.waitForFinished(60000);
    const QByteArray standardError = p.readAllStandardError();
    if (!finished || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), standardError.constData());
    if (errors)
        *errors = QString::fromUtf8(standardError);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList orderNumbers(const QString &text, const QRegularExpression &line)
{
    QStringList ids;
    for (const QString &l : text.split(u'\n')) {
        const auto m = line.match(l);
        if (m.hasMatch())
            ids << m.captured(1);
    }
    return ids;
}

QStringList expectedOrders(const QString &salesDb, const QString &where)
{
    return runProgram(QStringLiteral("sqlite3"),
                      {salesDb,
                       QStringLiteral("SELECT o.OrderID FROM Orders o JOIN Customers c ON c.CustomerID = o.CustomerID "
                                      "WHERE ") +
                           where + QStringLiteral(" ORDER BY o.OrderDate, o.OrderID")})
        .split(u'\n', Qt::SkipEmptyParts);
}

QString pdfText(const QString &pdf)
{
    return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QStringList pdfOrderNumbers(const QString &pdf)
{
    // A line like "  1042  2024-03-05  Smith" gives 1042; headings and totals without a leading
    // number and date are passed over.
    static const QRegularExpression detailLine(QStringLiteral("^\\s*(\\d+)\\s+\\d{4}-\\d{2}-\\d{2}\\s"));
    return orderNumbers(pdfText(pdf), detailLine);
}

QString workbookText(const QString &xls)
{
    return runProgram(QStringLiteral("xls2csv"), {xls});
}

} // namespace qb::test
