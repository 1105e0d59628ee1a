#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace qb {

class MainWindowSeam;
class ReportOpener;
class ReportSession;
class RunMail;

// Everything a run reads or calls outside its arguments: the program folder and database, the
// clock, the report engine, the mail procedures and the main window. The program builds one from
// its settings at start; tests build their own.
struct RunContext
{
    QString programDir;
    QString connStr; // names the database file, as g_ConnStr does
    std::function<QDateTime()> now;
    ReportOpener *engine = nullptr;
    RunMail *mail = nullptr;
    MainWindowSeam *mainWindow = nullptr;
    // The one current report: every open replaces it.
    std::shared_ptr<ReportSession> *currentReport = nullptr;
    bool schedulerMode = false;
    QString alertWho;
    // Lets pending window events through; waits a number of seconds doing so.
    std::function<void()> processEvents;
    std::function<void(double)> pause;
};

} // namespace qb
