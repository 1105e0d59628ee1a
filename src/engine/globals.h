#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// The program's shared state, under the names the rest of the program knows it by. New code
// passes what it needs as arguments; only state that windows and passes really share lives here.
namespace qb {

inline constexpr int HistoryDeskIndex = 9999;

inline QString g_ConnStr; // names the live database file (Provider=QSQLITE;Data Source=...)
inline QString g_MailBatch; // "T" or "F": the package wizard's default for mailing its reports
inline qint16 g_Poll = 0; // poll interval of the scheduler, seconds
inline qint16 g_PollCount = 0; // seconds left before the next timed pass
inline QString g_OutputDir; // default package destination, always ending in "/"
inline QString g_CRWPath; // the report designer program
inline QString g_AlertWho; // recipient of failure alerts
inline QString g_DefPath; // folder in which report files are picked
inline QString g_ShellError; // failure text of the last failed ShellOpen

// The desk windows by index from 1 (slot 0 stays empty); g_DeskCount is the highest index given
// out so far, g_CurDesk the active one, HistoryDeskIndex while the history window is active.
inline QList<QPointer<QObject>> g_Desks;
inline int g_DeskCount = 0;
inline int g_CurDesk = 0;
// The folder a desk window being loaded lists, as FolderID text: "0" the desktop root, "999" a
// package window; one value for all desk windows, set by whoever opens one.
inline QString g_CurFolderID;
// The name of the folder last opened by a double-click; the schedule wizard files under it.
inline QString g_CurFolder;

// The report-parameter hand-over between the parameter dialog and the window that opened it:
// the opener's tag, the names and values by parameter position (position i at index i - 1),
// and whether the dialog was cancelled.
inline QString g_ParCaller;
inline QStringList g_ParNames;
inline QStringList g_ParValues;
inline bool g_ParCancelled = false;
// The schedule the properties dialog edits, as ReportID text.
inline QString g_PropReportID;
// The package being built: the running number of reports added, the title of the one added
// last, and the package's export format.
inline qint32 g_PkgCounter = 0;
inline QString g_PkgRptKey;
inline QString g_PkgFormat;

// Back to the state of a process that has not run Main yet.
void ResetGlobals();

} // namespace qb
