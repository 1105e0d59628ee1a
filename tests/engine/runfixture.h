#pragma once

#include "engine/connection.h"
#include "engine/engineerror.h"
#include "engine/errorinfo.h"
#include "engine/mainwindowseam.h"
#include "engine/runmail.h"
#include "engine/reportsession.h"
#include "engine/runcontext.h"
#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

// A program folder with a database, a clock the test sets, and recording stand-ins for the
// report engine, the mail procedures and the main window.
namespace runfixture {

struct Calls
{
    // One line per noted call: a word for the action, then its arguments. File paths are cut to
    // the file name, so the expected text does not depend on the temporary folder.
    QStringList log;
    QString password; // the last log-on password given to a report
};

class RecordingReport : public qb::ReportSession
{
public:
    RecordingReport(Calls &calls, QString path, QList<int> types, QString title)
        : m_calls(calls), m_path(std::move(path)), m_types(std::move(types)), m_title(std::move(title))
    {
    }
    // Two tables, so code that logs on to each table in turn leaves two "logon" lines.
    int tableCount() const override { return 2; }
    void setLogOnInfo(int table, const QString &, const QString &, const QString &user,
                      const QString &password) override
    {
        m_calls.password = password;
        m_calls.log << QStringLiteral("logon %1 %2").arg(table).arg(user);
    }
    int parameterCount() const override { return int(m_types.size()); }
    int parameterValueType(int k) const override
    {
        // Parameters are numbered from 1 while the list starts at 0. With two types, 1 and 2 are
        // valid, and 0 or 3 throws error 9.
        if (k < 1 || k > m_types.size())
            throw qb::EngineError(9, QStringLiteral("Subscript out of range"));
        return m_types[k - 1];
    }
    QString parameterName(int k) const override
    {
        // Called only for its range check; the type it returns is dropped.
        parameterValueType(k);
        return QStringLiteral("Par%1").arg(k);
    }
    void addCurrentValue(int k, const QVariant &value) override
    {
        // The value is logged as text, so the number 5 and the string "5" look the same in the
        // log.
        m_calls.log << QStringLiteral("value %1 %2").arg(k).arg(value.toString());
    }
    void clearCurrentValueAndRange(int k) override { m_calls.log << QStringLiteral("clear %1").arg(k); }
    void suppressPrompts() override {}
    void setRecordSelectionFormula(const QString &f) override { m_calls.log << u"formula "_qs + f; }
    QString title() const override { return m_title; }
    void exportToMail(int type, const QString &to, const QString &subject, const QString &) override
    {
        m_calls.log << QStringLiteral("mail-export %1 %2 %3").arg(type).arg(to, subject);
    }
    void exportToFile(int type, const QString &fileName) override
    {
        // Really creates the file, so later steps can find it. Its content is the path of the
        // report, which tells which report made it. When it can't be opened the error is thrown
        // before anything is logged.
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly))
            throw qb::EngineError(2009, QStringLiteral("Cannot write %1").arg(fileName));
        f.write(m_path.toUtf8());
        m_calls.log << QStringLiteral("file-export %1 %2").arg(type).arg(QFileInfo(fileName).fileName());
    }

private:
    Calls &m_calls;
    QString m_path;
    QList<int> m_types;
    QString m_title;
};

// Opens any path whose file exists; its parameters are the types registered for it.
class RecordingEngine : public qb::ReportOpener
{
public:
    explicit RecordingEngine(Calls &calls) : m_calls(calls) {}
    // Keyed by the exact path string passed to openReport. Fill it in before the report is opened,
    // because the list is copied into the report; a path without an entry gives a report with no
    // parameters.
    std::map<QString, QList<int>> types;
    std::shared_ptr<qb::ReportSession> openReport(const QString &path) override
    {
        if (!QFileInfo::exists(path))
            throw qb::EngineError(53, QStringLiteral("File not found: %1").arg(path));
        m_calls.log << u"open "_qs + QFileInfo(path).fileName();
        const auto it = types.find(path);
        // The title is the file name up to its first dot: "orders.rpt" gives "orders".
        return std::make_shared<RecordingReport>(m_calls, path, it == types.end() ? QList<int>() : it->second,
                                                 QFileInfo(path).baseName());
    }

private:
    Calls &m_calls;
};

class RecordingMail : public qb::RunMail
{
public:
    explicit RecordingMail(Calls &calls) : m_calls(calls) {}
    // Returned by SendMailBatch and SendMailFile. SendMail ignores it and returns true unless
    // throwOnAlert is set.
    bool answer = true;
    bool throwOnAlert = false;
    QStringList alerts;
    // What lastFailure() tells after a false answer.
    qb::ErrorInfo failure;
    // Runs while a mail is being sent, as another process's write would.
    std::function<void()> whileSending;
    bool SendMailBatch(const QString &, const QString &subject, int recipients, int attachments) override
    {
        // Logged before the answer is given, so a refused mail appears in the log too.
        m_calls.log << QStringLiteral("batch-mail %1 %2 %3").arg(subject).arg(recipients).arg(attachments);
        if (whileSending)
            whileSending();
        return answer;
    }
    bool SendMailFile(const QString &, const QString &subject, const QString &to,
                      const QString &path) override
    {
        m_calls.log << QStringLiteral("file-mail %1 %2 %3").arg(subject, to, QFileInfo(path).fileName());
        if (whileSending)
            whileSending();
        return answer;
    }
    qb::ErrorInfo lastFailure() const override { return failure; }
    bool SendMail(const QString &body, const QString &to, const QString &subject,
                  const QString &flag) override
    {
        // A plain runtime_error, not an EngineError, thrown before the alert is recorded.
        if (throwOnAlert)
            throw std::runtime_error("mail system gone");
        // Alerts go into their own list, not the shared log, as body|to|subject|flag.
        alerts << QStringLiteral("%1|%2|%3|%4").arg(body, to, subject, flag);
        return true;
    }

private:
    Calls &m_calls;
};

class RecordingWindow : public qb::MainWindowSeam
{
public:
    explicit RecordingWindow(Calls &calls) : m_calls(calls) {}
    bool timerOn = true;
    void setTimerEnabled(bool on) override
    {
        // Logs each call, even one that leaves the timer as it was.
        timerOn = on;
        m_calls.log << (on ? u"timer on"_qs : u"timer off"_qs);
    }
    bool timerEnabled() const override { return timerOn; }
    void setStatusPanelText(int, const QString &) override {}
    void showWindow() override {}
    void hideWindow() override { m_calls.log << u"hide"_qs; }
    void minimiseWindow() override {}
    void maximiseWindow() override {}
    void setTrayVisible(bool) override {}
    void setTrayToolTip(const QString &) override {}
    QObject *openDesk(int) override { return nullptr; }
    void startScheduler() override {}
    QObject *windowObject() override { return &m_object; }

private:
    Calls &m_calls;
    QObject m_object;
};

// A program folder with an empty database, and SQL helpers for the test's own reads and writes.
class ProgramFolder
{
public:
    // Copies the template database from the folder named by QB_PROGRAM_DIR. Without that copy no
    // test can work, so a failure ends the whole process.
    ProgramFolder()
    {
        QDir(dir.path()).mkpath(QStringLiteral("output"));
        QDir(dir.path()).mkpath(QStringLiteral("Cache"));
        database = dir.filePath(QStringLiteral("PagewickLive.dat"));
        const QString templ = qEnvironmentVariable("QB_PROGRAM_DIR") + QStringLiteral("/Pagewick.dat");
        if (!QFile::copy(templ, database))
            qFatal("no template database at %s", qPrintable(templ));
        // QFile::copy takes over the permissions of the source, so a read-only template would
        // otherwise give a database that can't be written.
        QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
    }
    // The connection name is shared by the whole process. Left registered, it would make the next
    // ProgramFolder read this one's file; for the same reason only one should exist at a time.
    // This body runs before the members are destroyed, so the connection goes before the temporary
    // folder does.
    ~ProgramFolder() { QSqlDatabase::removeDatabase(QStringLiteral("fixture")); }

    QSqlDatabase db()
    {
        if (!QSqlDatabase::contains(QStringLiteral("fixture"))) {
            auto d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            d.setDatabaseName(database);
            d.open();
        }
        return QSqlDatabase::database(QStringLiteral("fixture"));
    }
    // Binds the values to the question marks in order and returns the id of the inserted row,
    // which has a meaning only after an INSERT. A statement that fails ends the process with its
    // SQL and the error.
    QVariant exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db());
        if (!q.prepare(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        for (const auto &v : values)
            q.addBindValue(v);
        if (!q.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return q.lastInsertId();
    }
    QStringList rows(const QString &sql, const QVariantList &values = {})
    {
        return qb::test::queryRows(db(), sql, values);
    }
    QString report(const QString &name)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("report");
        return path;
    }

    QTemporaryDir dir;
    QString database;
};

struct Harness
{
    ProgramFolder folder;
    Calls calls;
    RecordingEngine engine{calls};
    RecordingMail mail{calls};
    RecordingWindow window{calls};
    std::shared_ptr<qb::ReportSession> current;
    // A fixed time, so results don't depend on the day the tests run.
    QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    qb::RunContext context;

    Harness()
    {
        context.programDir = folder.dir.path();
        context.connStr = qb::Connection::connectionString(folder.database);
        // Reads the member at each call, so a test moves the clock by assigning to now, even in
        // the middle of a run.
        context.now = [this] { return now; };
        context.engine = &engine;
        context.mail = &mail;
        context.mainWindow = &window;
        context.currentReport = &current;
        context.schedulerMode = true;
        context.alertWho = QStringLiteral("ops@example.com");
    }
};

} // namespace runfixture
