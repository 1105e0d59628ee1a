#pragma once

#include "engine/storedforms.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace qb {

// One stored parameter value of a schedule or of a package's report. Values are applied to the
// report's parameter fields by position; the name is kept for the editors only. A value stored as
// NULL stays a null QVariant (the run reads it as the empty text).
struct StoredParameter
{
    QString name;
    QVariant value;

    friend bool operator==(const StoredParameter &, const StoredParameter &) = default;
};

// One single schedule: a report with its recipients, format, log-on, selection formula, parameter
// values and when it runs. The password is held in the clear; the store keeps it protected.
struct Schedule
{
    qint64 id = 0; // 0 until it is stored
    QString title;
    QString folder = QStringLiteral("Desktop"); // the name of the folder that holds it
    QString reportPath;                         // the cache copy that runs
    QString originalPath;                       // the report file the user chose

    QString sendTo; // a recipient list: addresses or address-book names, each followed by ";"
    QString subject;
    QString message;
    QString format; // an export format name, kept as stored: an unknown one exports nothing

    QString frequency; // a schedule frequency name, kept as stored
    StoredDate startDate;
    StoredDate endDate;
    StoredDate nextRun;
    StoredTime runAt;

    QString selectionForm; // empty: the report's own formula holds
    bool logOn = false;
    QString userName;
    QString password;

    QList<StoredParameter> parameters;

    // The user and the password the run logs on with: none unless the schedule asks for a log-on.
    QString logOnUser() const { return logOn ? userName : QString(); }
    QString logOnPassword() const { return logOn ? password : QString(); }

    friend bool operator==(const Schedule &, const Schedule &) = default;
};

} // namespace qb
