#include "engine/nocasecollation.h"

#include "engine/engineerror.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace qb {

namespace {
int compareIgnoringCase(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const QString textA = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString textB = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    // Qt's case-insensitive comparison folds each character by the Unicode case folding.
    return textA.compare(textB, Qt::CaseInsensitive);
}
} // namespace

void InstallNoCaseCollation(QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3 *connection = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        connection = *static_cast<sqlite3 *const *>(handle.constData());
    // SQLite's own NOCASE is registered for UTF-8, the encoding of the file: only a UTF-8
    // collation of that name takes its place.
    if (!connection ||
        sqlite3_create_collation(connection, "NOCASE", SQLITE_UTF8, nullptr, compareIgnoringCase) != SQLITE_OK)
        throw EngineError(EngineError::Unspecified,
                          QStringLiteral("The database connection cannot compare names without letter case."));
}

} // namespace qb
