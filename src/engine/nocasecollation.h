#pragma once

class QSqlDatabase;

namespace qb {

// Gives an open SQLite connection a NOCASE collation that ignores letter case for every letter
// ("Ärzte" equals "ärzte"), in place of SQLite's own, which ignores it for ASCII letters only.
// The schema's text columns are declared COLLATE NOCASE, so every comparison and sort on them
// follows it while the file stays an ordinary SQLite file: the sqlite3 tool reads it with its own
// NOCASE. Since the two orders differ for other letters, no index or UNIQUE constraint may be put
// on a NOCASE column. Raises EngineError when the connection does not take it.
void InstallNoCaseCollation(QSqlDatabase &db);

} // namespace qb
