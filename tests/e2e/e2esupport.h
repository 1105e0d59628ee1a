#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace qb::test {

class TestProgramFolder;

// The folders qbx keeps in its program folder (Cache, output, Output) and reports/ holding the
// example orders report and its sales database, with the further folders named; false (with a
// warning) when one could not be made.
bool addExampleReports(const TestProgramFolder &home, const QStringList &moreFolders = {});
// The example orders report and its sales database that addExampleReports put in place.
QString exampleOrdersReport(const TestProgramFolder &home);
QString exampleSalesDatabase(const TestProgramFolder &home);

// The settings a scheduler run depends on, as the Options dialog leaves them; the first run is
// over. An empty value is not written.
struct SchedulerSettings
{
    QString poll = {};
    QString alertWho = {};
    QString transport = {};
    QString sender = {};
};
void writeSchedulerSettings(const SchedulerSettings &settings);

// Starts the build's qbx -sched on the program folder with no display, as on a server; true once
// it runs. Its standard error goes to the test's own, or is kept for the test to read.
enum class SchedulerErrors
{
    Forwarded,
    Kept
};
bool startScheduler(QProcess &qbx, const TestProgramFolder &home, SchedulerErrors errors = SchedulerErrors::Forwarded);
// Asks the scheduler to end, and kills it when it has not ended within five seconds.
void stopScheduler(QProcess &qbx);

// Every message in a Maildir, oldest name first, read by Python's email package: "subject", "to",
// "rcpt" (X-RcptTo), "importance", "priority" (X-Priority), the plain "body", and "files", the
// attachments saved into saveTo.
QJsonArray readMaildir(const QString &maildir, const QString &saveTo);
// The first of the messages with that subject; empty when there is none.
QJsonObject messageWithSubject(const QJsonArray &mail, const QString &subject);

} // namespace qb::test
