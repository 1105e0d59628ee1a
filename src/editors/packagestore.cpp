/*
 * Turns the wizard's finished draft into one engine package and hands it over in a single insert,
 * whose result goes back as the new id.
 */
#include "editors/packagestore.h"

#include "editors/packagedraft.h"
#include "engine/packagestore.h"

namespace qb {

qint64 StorePackage(const PackageDraft &draft)
{
    Package package;
    package.name = draft.title;
    package.frequency = draft.frequency;
    package.runTime = StoredTime::fromText(draft.runTime);
    package.startDate = draft.startDate;
    package.endDate = draft.endDate;
    package.nextRun = draft.startDate;
    package.destination = draft.destination;
    package.mailed = draft.mailed;
    package.recipients = draft.recipients;
    package.subject = draft.subject;
    package.message = draft.message;
    // The draft holds one format for the whole package, so each stored report gets its own copy;
    // appending keeps the order of the draft.
    for (const PackageReport &report : draft.reports) {
        Package::Report stored;
        stored.title = report.key;
        stored.path = report.path;
        stored.format = draft.format;
        for (const QString &value : report.parameterValues)
            stored.values.append(value);
        package.reports.append(stored);
    }
    return PackageStore().insert(package);
}

} // namespace qb
