#pragma once

#include "engine/package.h"
#include "engine/schedule.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qb {

// Where packages are kept: their rows, their reports, the reports' parameter values, their run
// history, and the package wizard's scratch values. Nothing else reads or writes those tables.
// Each call opens its own connection from the connection string it was made with (g_ConnStr by
// default) and closes it before it returns; what one call writes lands together or not at all.
// Failures raise the database's error.
class PackageStore
{
public:
    PackageStore();
    explicit PackageStore(const QString &connStr);

    // Whether a read brings the package's reports (with their values) or the package row alone.
    enum class Reports
    {
        With,
        Without
    };

    // The package, with its reports in the order they were stored; none when it is gone.
    std::optional<Package> find(qint64 id, Reports reports = Reports::With) const;
    // The first package with that name (letter case ignored), by id; none when there is none.
    std::optional<Package> findByName(const QString &name, Reports reports = Reports::With) const;
    // The package when it may run on that day (start date on or before it, end date on or after).
    std::optional<Package> findEligible(qint64 id, const QDate &today) const;
    // The ids of the eligible packages that may be due at that moment, ascending.
    QList<qint64> candidates(const QDateTime &now) const;
    // Every package, by id: the rows alone.
    QList<Package> all() const;
    // One report of a package, with its values; none when it is gone.
    std::optional<Package::Report> findReport(qint64 detailId) const;
    // The reports of a package, by DetailID, with their values.
    QList<Package::Report> reportsOf(qint64 packageId) const;

    // Stores a new package with its reports and their values under the ids the inserts give (never
    // the largest id in a table, which another process may have just taken), and returns its id.
    qint64 insert(const Package &package) const;
    // Replaces one report's values.
    void setValues(const Package::Report &report) const;
    // Deletes the package, its reports and their values; its run history stays.
    void remove(qint64 packageId) const;
    // Takes one report and its values out of its package. With EmptyPackage::Remove a package left
    // without reports goes with it. The package it was in and how many reports the package still
    // has; none when the report was no longer there (nothing is deleted then).
    enum class EmptyPackage
    {
        Keep,
        Remove
    };
    struct RemovedReport
    {
        qint64 packageId = 0;
        int remaining = 0;
    };
    std::optional<RemovedReport> removeReport(qint64 detailId, EmptyPackage emptyPackage) const;

    // A successful run: with moveOn the NextRunDate moves on to next, but only from the value the
    // run was made for (one changed meanwhile stays); the success row is added with it.
    void recordRun(qint64 id, const StoredDate &ranFor, const std::optional<QDate> &next, const QDateTime &stamp) const;
    // A failed run's row; the id is empty when no package was current.
    void recordFailure(const QString &id, const QDateTime &stamp, const QString &errMsg) const;

    // The values the parameter dialog confirmed for a report of the package being built, under
    // its key (the report's package title), in parameter order.
    void addWizardParameters(const QString &reportKey, const QList<StoredParameter> &parameters) const;

private:
    QString m_connStr;
};

} // namespace qb
