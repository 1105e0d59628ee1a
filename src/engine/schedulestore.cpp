#include "engine/schedulestore.h"

#include "engine/connection.h"
#include "engine/conversions.h"
#include "engine/engineerror.h"
#include "engine/globals.h"
#include "engine/reportsession.h"
#include "engine/sharedprocedures.h"
#include "platform/dataprotection.h"

#include <QSqlError>

namespace qb {

namespace {

constexpr int SubscriptOutOfRange = 9;

// The procedures that show their errors: the box, and false for the Boolean ones.
template <class F> bool showingErrors(F &&f)
{
    try {
        f();
        return true;
    } catch (const EngineError &e) {
        ShowError(e.description(), e.number());
    } catch (const PlatformError &e) {
        ShowError(e.description(), e.number());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()), 0);
    }
    return false;
}

[[noreturn]] void subscriptOutOfRange()
{
    throw EngineError(SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

} // namespace

void AddHistory(const QString &connStr, const QVariant &ReportID, const QDateTime &LastRun,
                const QString &Status, const QString &ErrMsg)
{
    Connection db(connStr);
    AddHistory(db, ReportID, LastRun, Status, ErrMsg);
}

void AddHistory(Connection& connection, const QVariant& ReportID, const QDateTime& LastRun,
                const QString& Status, const QString& ErrMsg)
{
    connection.execute(
        QStringLiteral("INSERT INTO ReportHistory (ReportID, LastRun, Status, ErrMsg) "
                       "VALUES (?, ?, ?, ?)"),
        {ReportID, DbDateTime(LastRun), Status, ErrMsg});
}

void AddHistory(const QVariant &ReportID, const QDateTime &LastRun, const QString &Status,
                const QString &ErrMsg)
{
    AddHistory(g_ConnStr, ReportID, LastRun, Status, ErrMsg);
}

void SaveParameters(Connection &db, qint64 ReportID, int Count, const QStringList &names,
                    const QStringList &values)
{
    for (int i = 0; i < Count; ++i) {
        if (i >= names.size() || i >= values.size())
            subscriptOutOfRange();
        db.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) "
                                  "VALUES (?, ?, ?)"),
                   {ReportID, names[i], values[i]});
    }
}

void SaveParameters(int Count, const QStringList &names, const QStringList &values)
{
    showingErrors([&] {
        Connection db;
        const QVariant id = db.scalar(QStringLiteral("SELECT MAX(ReportID) FROM ReportScheduler"));
        SaveParameters(db, id.toLongLong(), Count, names, values);
    });
}

void DeleteReport(int ReportID)
{
    Connection db;
    db.execute(QStringLiteral("DELETE FROM ReportScheduler WHERE ReportID = ?"), {ReportID});
    db.execute(QStringLiteral("DELETE FROM ReportParameter WHERE ReportID = ?"), {ReportID});
    db.execute(QStringLiteral("DELETE FROM ReportHistory WHERE ReportID = ?"), {ReportID});
}

bool UpdateReport(int ReportID, const QString &ReportTitle, const QString &SendTo,
                  const QString &Subject, const QString &Message, const QString &RunAt,
                  const QString &Frequency, const QString &Format, const QString &SelectionForm,
                  const QString &Parent, const QString &LoginReq, const QString &UserName,
                  const QString &Password)
{
    return showingErrors([&] {
        Connection db;
        UpdateReport(db, ReportID, ReportTitle, SendTo, Subject, Message, RunAt, Frequency, Format,
                     SelectionForm, Parent, LoginReq, UserName, Password);
    });
}

void UpdateReport(Connection &db, int ReportID, const QString &ReportTitle, const QString &SendTo,
                  const QString &Subject, const QString &Message, const QString &RunAt,
                  const QString &Frequency, const QString &Format, const QString &SelectionForm,
                  const QString &Parent, const QString &LoginReq, const QString &UserName,
                  const QString &Password)
{
    // An empty password stays empty: there is nothing to keep secret, and the runner tells
    // "no log-on" by it.
    const QString stored = Password.isEmpty() ? QString() : DataProtection::protect(Password);
    db.execute(QStringLiteral("UPDATE ReportScheduler SET ReportTitle = ?, SendTo = ?, Subject = ?, "
                              "Message = ?, RunAt = ?, Frequency = ?, Format = ?, SelectionForm = ?, "
                              "Parent = ?, UserName = ?, [Password] = ?, LoginReq = ? "
                              "WHERE ReportID = ?"),
               {ReportTitle, SendTo, Subject, Message, RunAt, Frequency, Format, SelectionForm,
                Parent, UserName, stored, LoginReq, ReportID});
}

bool UpdateParameters(int ReportID, const ReportSession &report, const QStringList &listValues)
{
    return showingErrors([&] {
        Connection db;
        if (!db.database().transaction())
            throw EngineError::fromSql(db.database().lastError());
        try {
            UpdateParameters(db, ReportID, report, listValues);
        } catch (...) {
            db.database().rollback();
            throw;
        }
        if (!db.database().commit())
            throw EngineError::fromSql(db.database().lastError());
    });
}

void UpdateParameters(Connection &db, int ReportID, const ReportSession &report, const QStringList &listValues)
{
    const int count = report.parameterCount();
    if (count == 0)
        return;
    // Checked before the old rows go: a short list must not leave the schedule half its values.
    if (listValues.size() < count)
        subscriptOutOfRange();
    db.execute(QStringLiteral("DELETE FROM ReportParameter WHERE ReportID = ?"), {ReportID});
    for (int i = 1; i <= count; ++i)
        db.execute(QStringLiteral("INSERT INTO ReportParameter (ReportID, ParName, ParValue) "
                                  "VALUES (?, ?, ?)"),
                   {ReportID, report.parameterName(i), listValues[i - 1]});
}

} // namespace qb
