#include "engine/packagestore.h"

#include "engine/connection.h"
#include "engine/globals.h"
#include "engine/transaction.h"

namespace qb {

PackageStore::PackageStore() : m_connStr(g_ConnStr) {}

PackageStore::PackageStore(const QString &connStr) : m_connStr(connStr) {}

void PackageStore::addWizardParameters(const QString &reportKey, const QList<StoredParameter> &parameters) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    for (const StoredParameter &p : parameters)
        db.execute(QStringLiteral("INSERT INTO tmpPar (rptName, parName, parValue) VALUES (?, ?, ?)"),
                   {reportKey, p.name, p.value});
    transaction.commit();
}

} // namespace qb
