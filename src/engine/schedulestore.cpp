/*
 * Reads and writes the single schedules: their rows in ReportScheduler, the parameter values in
 * ReportParameter and the run records in ReportHistory, tied together by ReportID. scheduleOf
 * turns a row into a Schedule, with or without its password. A pass takes ids from candidates,
 * reads each one with findEligible and, after a successful run, calls recordRun. Store methods
 * whose changes must land together use one Transaction, while the free functions that take a
 * Connection leave the transaction to their caller.
 */
#include "engine/schedulestore.h"

#include "engine/candidaterows.h"
#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/reportsession.h"
#include "engine/selectrows.h"
#include "engine/transaction.h"
#include "platform/dataprotection.h"

#include <QSqlRecord>

namespace qb {

namespace {

// Numbers for the errors raised here: this one by UpdateParameters, the next by load.
constexpr int SubscriptOutOfRange = 9;
constexpr int NoCurrentRecord = 3021;

// findWhere and inFolder both select these columns and scheduleOf reads them by name, so a column
// added to or dropped from one must be changed in the other. The alias makes sure the bracketed
// column comes back under the plain name Password.
const QString Columns = QStringLiteral(
    "ReportID, SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, NextRun, ReportPath, ReportTitle, "
    "SelectionForm, Format, Parent, OriginalPath, UserName, [Password] AS Password, LoginReq");

// An empty password stays empty: there is nothing to keep secret, and the run tells "no log-on"
// by it.
QString storedPassword(const QString &clear)
{
    return clear.isEmpty() ? QString() : DataProtection::protect(clear);
}

// A row's columns; the password only when the schedule logs on, so that one which cannot be
// recovered stops only what needs it.
Schedule scheduleOf(const QSqlRecord &row, bool withPassword)
{
    Schedule s;
    s.id = row.value(QStringLiteral("ReportID")).toLongLong();
    s.sendTo = FieldText(row, "SendTo");
    s.subject = FieldText(row, "Subject");
    s.message = FieldText(row, "Message");
    s.startDate = StoredDate::fromText(FieldText(row, "StartDate"));
    s.endDate = StoredDate::fromText(FieldText(row, "EndDate"));
    s.runAt = StoredTime::fromText(FieldText(row, "RunAt"));
    s.frequency = FieldText(row, "Frequency");
    s.nextRun = StoredDate::fromText(FieldText(row, "NextRun"));
    s.reportPath = FieldText(row, "ReportPath");
    s.title = FieldText(row, "ReportTitle");
    s.selectionForm = FieldText(row, "SelectionForm");
    s.format = FieldText(row, "Format");
    s.folder = FieldText(row, "Parent");
    s.originalPath = FieldText(row, "OriginalPath");
    s.userName = FieldText(row, "UserName");
    s.logOn = ReadStoredFlag(FieldText(row, "LoginReq"));
    // Otherwise the password stays empty even when the row holds one, so an empty password in a
    // Schedule does not prove that none is stored.
    if (withPassword && s.logOn) {
        const QString stored = FieldText(row, "Password");
        s.password = stored.isEmpty() ? QString() : DataProtection::unprotect(stored);
    }
    return s;
}

// The order by ParSeq matters because a run applies the values by position; the names do not put
// them right.
QList<StoredParameter> parametersOf(Connection &db, qint64 id)
{
    QList<StoredParameter> parameters;
    for (const QSqlRecord &row : SelectRows(
             db, QStringLiteral("SELECT ParName, ParValue FROM ReportParameter WHERE ReportID = ? ORDER BY ParSeq"),
             {id})) {
        const QVariant value = row.value(QStringLiteral("ParValue"));
        parameters.append({FieldText(row, "ParName"), value.isNull() ? QVariant() : value}); // NULL of any type
    }
    return parameters;
}

// Works on the caller's connection so that recordRun can write the row inside its own transaction.
void insertHistory(Connection &db, const QVariant &id, const QDateTime &lastRun, const QString &status,
                   const QString &errMsg)
{
    db.execute(QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) VALUES (?, ?, ?, ?)"),
               {id, DbDateTime(lastRun), status, errMsg});
}

// The condition becomes part of the SQL text, so it must be a fixed string from the code; whatever
// varies goes into values and is bound. No matching row gives an empty result, and an error while
// recovering the password passes to the caller.
std::optional<Schedule> findWhere(const QString &connStr, const QString &condition, const QVariantList &values,
                                  bool withPassword = true)
{
    Connection db(connStr);
    const QList<QSqlRecord> rows =
        SelectRows(db, QStringLiteral("SELECT %1 FROM ReportScheduler WHERE %2").arg(Columns, condition), values);
    if (rows.isEmpty())
        return std::nullopt;
    Schedule s = scheduleOf(rows.first(), withPassword);
    s.parameters = parametersOf(db, s.id);
    return s;
}

} // namespace

ScheduleStore::ScheduleStore() : m_connStr(g_ConnStr) {}

ScheduleStore::ScheduleStore(const QString &connStr) : m_connStr(connStr) {}

std::optional<Schedule> ScheduleStore::find(qint64 id, Password password) const
{
    return findWhere(m_connStr, QStringLiteral("ReportID = ?"), {id}, password == Password::Recover);
}

// For callers that cannot go on without the schedule: the empty result of find becomes an
// EngineError.
Schedule ScheduleStore::load(qint64 id, Password password) const
{
    std::optional<Schedule> s = find(id, password);
    if (!s)
        throw EngineError(NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                          "deleted. Requested operation requires a current record."));
    return *s;
}

// Both ends of the period count, so a schedule whose StartDate and EndDate are both today is still
// found. The day is bound as the text FormatDate gives, and the stored dates must have that same
// form to compare rightly. An empty result means deleted or outside its period.
std::optional<Schedule> ScheduleStore::findEligible(qint64 id, const QDate &today) const
{
    const QString day = FormatDate(today);
    return findWhere(m_connStr, QStringLiteral("ReportID = ? AND StartDate <= ? AND EndDate >= ?"), {id, day, day});
}

// Gives ids rather than whole schedules, so that each one is read afresh at its turn. Being listed
// does not make a schedule due; SchedulePass tests the time again before it runs one.
QList<qint64> ScheduleStore::candidates(const QDateTime &now) const
{
    Connection db(m_connStr);
    CandidateRows::ensureIndex(db, CandidateRows::Schedules);
    return CandidateRows::select(db, CandidateRows::Schedules, now);
}

// These schedules are for listing: they carry neither password nor parameters. Passing one to
// update would store an empty password and, with withParameters, remove its parameter rows.
QList<Schedule> ScheduleStore::inFolder(const QString &folder) const
{
    Connection db(m_connStr);
    QList<Schedule> schedules;
    for (const QSqlRecord &row :
         SelectRows(db,
                    QStringLiteral("SELECT %1 FROM ReportScheduler WHERE Parent = ? ORDER BY ReportTitle, ReportID")
                        .arg(Columns),
                    {folder}))
        schedules.append(scheduleOf(row, false));
    return schedules;
}

// A null result converts to 0, the id of a schedule that is not stored yet.
qint64 ScheduleStore::idOf(const QString &title, const QString &folder) const
{
    Connection db(m_connStr);
    return db
        .scalar(QStringLiteral("SELECT ReportID FROM ReportScheduler WHERE ReportTitle = ? AND Parent = ?"),
                {title, folder})
        .toLongLong();
}

QList<std::pair<QString, QString>> ScheduleStore::reportCopies() const
{
    Connection db(m_connStr);
    QList<std::pair<QString, QString>> copies;
    for (const QSqlRecord &row : SelectRows(db, QStringLiteral("SELECT OriginalPath, ReportPath FROM ReportScheduler")))
        copies.append({FieldText(row, "OriginalPath"), FieldText(row, "ReportPath")});
    return copies;
}

qint64 ScheduleStore::insert(const Schedule &s) const
{
    // Protected before the connection is opened, so a failure here leaves nothing begun.
    const QString password = storedPassword(s.password);
    Connection db(m_connStr);
    Transaction transaction(db);
    // The schedule row goes in first because the parameter rows need its new id. s.id is neither
    // read nor set, so the caller has to keep the returned id. The bound values must follow the
    // order of the column list.
    const qint64 id = db.insert(
        QStringLiteral("INSERT INTO ReportScheduler (SendTo, Subject, Message, StartDate, EndDate, RunAt, Frequency, "
                       "NextRun, ReportPath, ReportTitle, Client, SelectionForm, Format, Parent, OriginalPath, "
                       "UserName, [Password], LoginReq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {s.sendTo, s.subject, s.message, s.startDate.text(), s.endDate.text(), s.runAt.text(), s.frequency,
         s.nextRun.text(), s.reportPath, s.title, QStringLiteral("NONE"), s.selectionForm, s.format, s.folder,
         s.originalPath, s.userName, password, StoredFlag(s.logOn)});
    SaveParameters(db, id, s.parameters);
    transaction.commit();
    return id;
}

bool ScheduleStore::update(const Schedule &s, bool withParameters) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // No row has this id: nothing has been changed yet, and the method leaves without a commit.
    if (!UpdateReport(db, s))
        return false;
    if (withParameters) {
        // The parameter rows are replaced as a whole, so an empty list removes them all.
        db.execute(QStringLiteral("DELETE FROM ReportParameter WHERE ReportID = ?"), {s.id});
        SaveParameters(db, s.id, s.parameters);
    }
    transaction.commit();
    return true;
}

// UpdateReport leaves ReportPath alone, so a new cache copy is recorded here, together with its
// selection formula.
void ScheduleStore::setReport(qint64 id, const QString &reportPath, const QString &selectionForm) const
{
    Connection db(m_connStr);
    db.execute(QStringLiteral("UPDATE ReportScheduler SET SelectionForm = ?, ReportPath = ? WHERE ReportID = ?"),
               {selectionForm, reportPath, id});
}

void ScheduleStore::remove(qint64 id, History history) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM ReportScheduler WHERE ReportID = ?"), {id});
    db.execute(QStringLiteral("DELETE FROM ReportParameter WHERE ReportID = ?"), {id});
    // When the history is kept, its rows stay under an id that no longer has a schedule row.
    if (history == History::Delete)
        db.execute(QStringLiteral("DELETE FROM ReportHistory WHERE ReportID = ?"), {id});
    transaction.commit();
}

void ScheduleStore::recordRun(qint64 id, const StoredDate &ranFor, const QDate &next, const QDateTime &stamp) const
{
    Connection db(m_connStr);
    Transaction transaction(db);
    // NextRun moves only while it still holds the date this run was for. A weekly schedule that
    // ran for 1 May goes to 8 May; if someone set it to 20 May during the run, no row matches and
    // 20 May stands. The Success row is written in both cases.
    db.execute(QStringLiteral("UPDATE ReportScheduler SET NextRun = ? WHERE ReportID = ? AND NextRun = ?"),
               {FormatDate(next), id, ranFor.text()});
    insertHistory(db, id, stamp, QStringLiteral("Success"), QStringLiteral("None"));
    transaction.commit();
}

void ScheduleStore::addHistory(const QVariant &id, const QDateTime &lastRun, const QString &status,
                               const QString &errMsg) const
{
    Connection db(m_connStr);
    insertHistory(db, id, lastRun, status, errMsg);
}

// Adds rows without removing older ones, so a caller that replaces values deletes them first, as
// update does. A null value is bound as NULL, which parametersOf reads back as a null QVariant.
void SaveParameters(Connection &db, qint64 ReportID, const QList<StoredParameter> &parameters)
{
    for (const StoredParameter &p : parameters)
        db.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) VALUES (?, ?, ?)"),
                   {ReportID, p.name, p.value});
}

void DeleteReport(qint64 ReportID)
{
    ScheduleStore().remove(ReportID, ScheduleStore::History::Delete);
}

void RenameSchedule(qint64 ReportID, const QString &newTitle)
{
    Connection db;
    db.execute(QStringLiteral("UPDATE ReportScheduler SET ReportTitle = ? WHERE ReportID = ?"), {newTitle, ReportID});
}

// Schedules refer to their folder by its name in Parent, so renaming a folder has to change them
// too. On the caller's connection both changes can share one transaction.
void MoveFolderSchedules(Connection &db, const QString &oldName, const QString &newName)
{
    db.execute(QStringLiteral("UPDATE ReportScheduler SET Parent = ? WHERE Parent = ?"), {newName, oldName});
}

void DeleteFolderSchedules(Connection &db, const QStringList &folderNames)
{
    for (const QString &folder : folderNames) {
        const QString filed = QStringLiteral("SELECT ReportID FROM ReportScheduler WHERE Parent = ?");
        // Parameters and history are found through the schedule rows, so those rows must go last;
        // deleted first, they would leave the subquery empty and the other rows behind.
        db.execute(QStringLiteral("DELETE FROM ReportParameter WHERE ReportID IN (") + filed + u')', {folder});
        db.execute(QStringLiteral("DELETE FROM ReportHistory WHERE ReportID IN (") + filed + u')', {folder});
        db.execute(QStringLiteral("DELETE FROM ReportScheduler WHERE Parent = ?"), {folder});
    }
}

// False when no row has s.id. StartDate, EndDate, NextRun, ReportPath and OriginalPath are not
// written. The password column takes whatever s holds, so s must have been read with its password
// recovered, or an empty one replaces it.
bool UpdateReport(Connection &db, const Schedule &s)
{
    return db.execute(QStringLiteral("UPDATE ReportScheduler SET ReportTitle = ?, SendTo = ?, Subject = ?, "
                                     "Message = ?, RunAt = ?, Frequency = ?, Format = ?, SelectionForm = ?, "
                                     "Parent = ?, UserName = ?, [Password] = ?, LoginReq = ? WHERE ReportID = ?"),
                      {s.title, s.sendTo, s.subject, s.message, s.runAt.text(), s.frequency, s.format, s.selectionForm,
                       s.folder, s.userName, storedPassword(s.password), StoredFlag(s.logOn), s.id}) > 0;
}

// Pairs the report's parameter names with the editor's values by position and writes nothing to
// the database. A report without parameters gives an empty optional rather than an empty list.
// With two parameters, a third value is ignored, while a single value raises the subscript error.
std::optional<QList<StoredParameter>> UpdateParameters(const ReportSession &report, const QStringList &listValues)
{
    const int count = report.parameterCount();
    if (count == 0)
        return std::nullopt;
    if (listValues.size() < count)
        throw EngineError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
    QList<StoredParameter> parameters;
    // Parameters count from 1 and the list from 0, hence i - 1.
    for (int i = 1; i <= count; ++i)
        parameters.append({report.parameterName(i), listValues[i - 1]});
    return parameters;
}

void AddHistory(const QString &connStr, const QVariant &ReportID, const QDateTime &LastRun, const QString &Status,
                const QString &ErrMsg)
{
    ScheduleStore(connStr).addHistory(ReportID, LastRun, Status, ErrMsg);
}

void AddHistory(const QVariant &ReportID, const QDateTime &LastRun, const QString &Status, const QString &ErrMsg)
{
    AddHistory(g_ConnStr, ReportID, LastRun, Status, ErrMsg);
}

} // namespace qb
