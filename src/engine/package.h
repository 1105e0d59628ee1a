#pragma once

#include "engine/storedforms.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qb {

// One package: reports exported together into one folder and, when it is mailed, sent in one
// message. Recipients hold "N/A" for a package that is not mailed.
struct Package
{
    // One report of a package, with its parameter values in parameter order (a null value stays
    // null; the runs read it as the empty text).
    struct Report
    {
        qint64 detailId = 0;  // 0 until it is stored
        qint64 packageId = 0; // the package it belongs to
        QString title;        // its package title: running number, ">", file name without ".rpt"
        QString path;         // the report file as the user chose it
        QString format;       // an export format name, kept as stored
        QList<QVariant> values;

        friend bool operator==(const Report &, const Report &) = default;
    };

    qint64 id = 0; // 0 until it is stored
    QString name;
    QString frequency; // a package frequency name, kept as stored
    StoredDate startDate;
    StoredDate endDate;
    StoredDate nextRun;
    StoredTime runTime;
    QString destination; // the folder every report is exported into
    bool mailed = true;
    QString recipients; // a recipient list
    QString subject;
    QString message;
    QList<Report> reports;

    friend bool operator==(const Package &, const Package &) = default;
};

} // namespace qb
