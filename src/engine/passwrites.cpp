/*
 * Holds back the passes while a database file refuses writes. failed() enters a fault for the file
 * in a process-wide table; mayRun() lets a pass through at once when the file has none, and
 * otherwise tries a real write and drops the fault when that succeeds. recordFailure() builds the
 * alert for a failed run, tries to write its failure row and hands a failed write on to failed().
 * The table is locked only while it is looked up or changed, not during the trial write or the
 * messages.
 */
#include "engine/passwrites.h"

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/standarderror.h"
#include "engine/transaction.h"

#include <QDir>
#include <QHash>
#include <QMutex>

namespace qb {

namespace {

struct Faults
{
    QMutex mutex;
    QHash<QString, QString> reasonOf; // by database file: the write that failed
};

// Built on the first call, which the language makes safe between threads. Code that touches
// reasonOf must hold the mutex beside it.
Faults &faults()
{
    static Faults f;
    return f;
}

// Gives the key of the fault table. Paths that differ only in the direction of their slashes
// become one key on Windows.
QString databaseFile(const QString &connStr)
{
    return QDir::toNativeSeparators(Connection::dataSource(connStr));
}

// Two sentences joined, the first ended by its full stop.
QString joined(const QString &first, const QString &second)
{
    if (first.isEmpty())
        return second;
    return first + (first.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ")) + second;
}

// The real write mayRun makes; raises the database's error when it does not take it.
void tryWrite(const QString &connStr)
{
    // A read does not tell: a read-only file reads, and a full disk shows only when pages are
    // written. tmpPar is the scratch table; the row never outlives the transaction.
    Connection db(connStr);
    Transaction transaction(db);
    db.execute(QStringLiteral("INSERT INTO tmpPar (rptName, parName, parValue) VALUES ('', '', '')"));
    // SQLite keeps last_insert_rowid() per connection, so inserts made through other connections
    // do not change it.
    db.execute(QStringLiteral("DELETE FROM tmpPar WHERE tmpParSeq = last_insert_rowid()"));
    // A full disk may show only while SQLite commits, so the trial counts as passed only after
    // this call.
    transaction.commit();
}

} // namespace

bool PassWrites::mayRun(const QString &connStr)
{
    const QString file = databaseFile(connStr);
    {
        QMutexLocker lock(&faults().mutex);
        if (!faults().reasonOf.contains(file))
            return true;
    }
    try {
        tryWrite(connStr);
    } catch (...) {
        // The fault stays in the table, so the next call tries a write again.
        return false;
    }
    {
        QMutexLocker lock(&faults().mutex);
        faults().reasonOf.remove(file);
    }
    TellStandardError(
        QStringLiteral("The database \"%1\" takes writes again; the schedules and packages run again.").arg(file));
    return true;
}

QString PassWrites::failed(const QString &connStr, const QString &reason)
{
    const QString file = databaseFile(connStr);
    {
        QMutexLocker lock(&faults().mutex);
        // The first reason is kept, and the empty text tells the caller to add no sentence.
        if (faults().reasonOf.contains(file))
            return {};
        faults().reasonOf.insert(file, reason);
    }
    const QString sentence =
        QStringLiteral("No schedule or package runs until the database \"%1\" can be written again; the scheduler "
                       "tries a write at each poll and then goes on by itself.")
            .arg(file);
    // Both arguments go into one arg() call, so a "%2" within the file path is not replaced by the
    // reason.
    TellStandardError(QStringLiteral("The database \"%1\" cannot be written (%2). ").arg(file, reason) + sentence);
    return sentence;
}

QString PassWrites::failureText(const QString &what, const QString &sentUnrecorded, const QString &cause)
{
    // With "Schedule 3: ", "mailed" and "disk full" this gives "Schedule 3: mailed, but not
    // recorded: disk full"; with nothing sent, "Schedule 3: disk full".
    return sentUnrecorded.isEmpty() ? what + cause
                                    : what + sentUnrecorded + QStringLiteral(", but not recorded: ") + cause;
}

PassWrites::RecordedFailure PassWrites::recordFailure(const QString &connStr, const QString &what,
                                                      const ErrorInfo &cause, const QString &sentUnrecorded,
                                                      const std::function<void()> &writeRow)
{
    RecordedFailure result;
    result.alert = cause;
    result.alert.description = failureText(what, sentUnrecorded, cause.description);
    // When the run went out, its cause is itself a failed write. Otherwise the reason stays empty
    // unless writeRow() throws below.
    QString reason = sentUnrecorded.isEmpty() ? QString() : cause.description;
    try {
        writeRow();
    } catch (...) {
        const ErrorInfo rowError = describeError(std::current_exception());
        result.alert.description =
            joined(result.alert.description,
                   QStringLiteral("The failure could not be recorded either: %1").arg(rowError.description));
        if (reason.isEmpty())
            reason = rowError.description;
    }
    if (reason.isEmpty())
        return result;
    // Set for a fault already known too; only the sentence is left out of the alert then.
    result.writeFailed = true;
    const QString sentence = failed(connStr, reason);
    if (!sentence.isEmpty())
        result.alert.description = joined(result.alert.description, sentence);
    return result;
}

} // namespace qb
