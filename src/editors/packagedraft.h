#pragma once

#include "engine/storedforms.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qb {

// One report of a package being built: its key (PackageReportTitle), the report file the user
// picked, and the value entered for each of its parameter fields, in the fields' order.
struct PackageReport
{
    QString key;
    QString path;
    QStringList parameterNames;
    QStringList parameterValues;
};

// The package the wizard builds, held in memory until Finish stores it in one go. Nothing of a
// package in progress is written before that, so a wizard that is cancelled or never finished
// leaves nothing behind, and two wizards (in this process or another) never mix their values.
struct PackageDraft
{
    QString title;     // BatchName
    QString format;    // the ExportFormats name all its reports share
    QString frequency; // a PackageFrequencies name
    QString runTime;   // "hh:mm"
    QDate startDate;
    QDate endDate;
    QString destination; // folder, normally ending in "/"
    bool mailed = true;
    QString recipients; // "N/A" when not mailed
    QString subject;
    QString message;
    QList<PackageReport> reports;

    // The report with that key, or -1.
    int indexOf(const QString &key) const;
    // Takes the report with that key out; false when there is none.
    bool removeReport(const QString &key);
    // "T" or "F", as the package store keeps whether it is mailed.
    QString mailBatch() const { return StoredFlag(mailed); }
};

} // namespace qb
