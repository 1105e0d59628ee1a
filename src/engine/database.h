#pragma once

#include <QString>

namespace qb {

// The live database file and its empty template, both in the program folder.
QString LiveDatabasePath(); // PagewickLive.dat
QString TemplateDatabasePath(); // Pagewick.dat
// g_ConnStr's text for the live file of the program folder.
QString BuildConnStr();

// Makes the live file from the template when it is missing; an existing live file is never
// touched, whatever its state. Failures show the standard error box.
void CheckDatabase();
// Deletes the history rows of single schedules and of packages whose run day lies 31 or more
// calendar days before today (the context's clock), whatever the times of day. Raises EngineError.
void PurgeHistory();

} // namespace qb
