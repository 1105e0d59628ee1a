-- The empty template database Pagewick.dat. The build makes it from this file; the program copies
-- it to PagewickLive.dat at the first run and never creates or changes a table itself.
--
-- Text columns compare without letter case (COLLATE NOCASE). The program's connections replace
-- SQLite's NOCASE, which knows only ASCII letters, by one that knows every letter; the sqlite3
-- tool reads the file with its own. The two order non-ASCII texts differently, so no index and
-- no UNIQUE constraint may be put on a NOCASE column. Counter keys are AUTOINCREMENT so
-- that a number once given out is never given again: history rows outlive their schedule.
-- ReportParameter and tmpPar rows are applied by position; their hidden counters keep the order
-- in which they were inserted, for reads that order by them.

PRAGMA page_size = 4096;
-- Write-ahead log: a reader walking its rows never holds back a writer in another process. The
-- mode is kept in the file, and the sqlite3 tool reads such a file as any other.
PRAGMA journal_mode = WAL;

CREATE TABLE ReportScheduler (
    ReportID      INTEGER PRIMARY KEY AUTOINCREMENT,
    SendTo        TEXT COLLATE NOCASE,
    Subject       TEXT COLLATE NOCASE,
    Message       TEXT COLLATE NOCASE,
    StartDate     TEXT COLLATE NOCASE,
    EndDate       TEXT COLLATE NOCASE,
    RunAt         TEXT COLLATE NOCASE,
    Frequency     TEXT COLLATE NOCASE,
    NextRun       TEXT COLLATE NOCASE,
    ReportPath    TEXT COLLATE NOCASE,
    ReportTitle   TEXT COLLATE NOCASE,
    Client        TEXT COLLATE NOCASE,
    SelectionForm TEXT COLLATE NOCASE,
    Format        TEXT COLLATE NOCASE,
    Parent        TEXT COLLATE NOCASE,
    OriginalPath  TEXT COLLATE NOCASE,
    UserName      TEXT COLLATE NOCASE,
    Password      TEXT,
    LoginReq      TEXT COLLATE NOCASE
);

CREATE TABLE ReportParameter (
    ParSeq   INTEGER PRIMARY KEY AUTOINCREMENT, -- hidden: insertion order
    ReportID INTEGER,
    ParName  TEXT COLLATE NOCASE,
    ParValue TEXT COLLATE NOCASE
);
CREATE INDEX ReportParameter_ReportID ON ReportParameter (ReportID, ParSeq);

-- LastRun: the run's local date and time as "yyyy-MM-dd hh:mm:ss", whoever writes it, so that
-- text order is time order and the purge can count days from its first ten characters.
CREATE TABLE ReportHistory (
    HistoryID INTEGER PRIMARY KEY AUTOINCREMENT, -- hidden
    ReportID  INTEGER,
    LastRun   TEXT NOT NULL CHECK (LastRun GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    Status    TEXT COLLATE NOCASE,
    ErrMsg    TEXT COLLATE NOCASE
);
CREATE INDEX ReportHistory_ReportID ON ReportHistory (ReportID, LastRun);

CREATE TABLE ReportBatch (
    ReportID    INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientName  TEXT COLLATE NOCASE,
    Recipients  TEXT COLLATE NOCASE,
    Frequency   TEXT COLLATE NOCASE,
    RunTime     TEXT COLLATE NOCASE,
    StartDate   TEXT COLLATE NOCASE,
    EndDate     TEXT COLLATE NOCASE,
    Subject     TEXT COLLATE NOCASE,
    Message     TEXT COLLATE NOCASE,
    Destination TEXT COLLATE NOCASE,
    NextRunDate TEXT COLLATE NOCASE,
    BatchName   TEXT COLLATE NOCASE,
    MailBatch   TEXT COLLATE NOCASE
);

CREATE TABLE ReportBatchDtls (
    DetailID     INTEGER PRIMARY KEY AUTOINCREMENT,
    ReportID     INTEGER,
    ReportTitle  TEXT COLLATE NOCASE,
    ReportPath   TEXT COLLATE NOCASE,
    ReportFormat TEXT COLLATE NOCASE,
    UserName     TEXT COLLATE NOCASE,
    Password     TEXT
);
CREATE INDEX ReportBatchDtls_ReportID ON ReportBatchDtls (ReportID);

CREATE TABLE ReportBatchPar (
    ParID    INTEGER PRIMARY KEY AUTOINCREMENT,
    ReportID INTEGER,
    DetailID INTEGER,
    ParValue TEXT COLLATE NOCASE
);
CREATE INDEX ReportBatchPar_DetailID ON ReportBatchPar (DetailID, ParID);

-- LastRun: the run's date, ",", its time ("2024-03-05,14:30:00").
CREATE TABLE ReportBatchHstry (
    HistoryID INTEGER PRIMARY KEY AUTOINCREMENT, -- hidden
    ReportID  INTEGER,
    LastRun   TEXT COLLATE NOCASE,
    Success   TEXT COLLATE NOCASE,
    ErrMsg    TEXT COLLATE NOCASE
);

CREATE TABLE Folders (
    FolderID   INTEGER PRIMARY KEY AUTOINCREMENT,
    FolderName TEXT COLLATE NOCASE,
    Parent     INTEGER
);

CREATE TABLE tmpPar (
    tmpParSeq INTEGER PRIMARY KEY AUTOINCREMENT, -- hidden: insertion order
    rptName   TEXT COLLATE NOCASE,
    parName   TEXT COLLATE NOCASE,
    parValue  TEXT COLLATE NOCASE
);
