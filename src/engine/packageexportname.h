#pragma once

#include <QSet>
#include <QString>

namespace qb {

// The files the reports of one package run are exported to, by the package's format, in the
// order the run exports them. The file goes into the destination folder whether or not the
// stored text ends in "/" (the package wizard stores it with one; a text typed by hand or stored
// by another tool may not). Other formats than HTML take the report's name, field 2 of its
// title "3>Sales Summary"; HTML takes the whole title without blanks and ">" (3SalesSummary.htm).
// The name is the package wizard's text, so it is made safe as a file name (SafeFileName): a
// title "1>../../x" gives ".._.._x.pdf" in the destination, never a file outside it.
//
// Within one run no two reports share a file, so that none overwrites another's export and the
// mail carries each once: a report whose name an earlier export of the run took (letter case
// aside, as a shared folder may ignore it) gets its title's number added, "Sales (2).pdf" for
// "2>Sales", or else the first free " (n)". Every other report keeps its plain name.
class PackageExportName
{
public:
    explicit PackageExportName(QString destination);

    // The file of the run's next report; the empty text for a format that exports no file,
    // which takes no name.
    QString next(const QString &reportFormat, const QString &reportTitle);

    // A report's plain file name in the destination, as the first report of a run gets it.
    static QString make(const QString &reportFormat, const QString &destination, const QString &reportTitle);

private:
    bool taken(const QString &fileName) const;

    QString m_destination;
    QSet<QString> m_taken; // case-folded file names
};

} // namespace qb
