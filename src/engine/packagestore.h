#pragma once

#include "engine/schedule.h"

#include <QList>
#include <QString>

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

    // The values the parameter dialog confirmed for a report of the package being built, under
    // its key (the report's package title), in parameter order.
    void addWizardParameters(const QString &reportKey, const QList<StoredParameter> &parameters) const;

private:
    QString m_connStr;
};

} // namespace qb
