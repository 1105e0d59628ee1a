/*
 * Opens a Qt SQL connection under a generated name and unregisters that name when the object dies.
 * The constructor hands over to open(), which settles the file path or the host, sets the connect
 * options and, for a driver other than SQLite, makes the session read-only with a first statement.
 * A failure there runs close() and passes the exception on. m_name links addDatabase() with
 * removeDatabase(), so it is set before open() and kept until close() is done.
 */
#include "report/reportconnection.h"

#include "report/reporterror.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace qb::report {

namespace {

QString nextConnectionName()
{
    // The counter is atomic, so runs on different threads get different names; the first is
    // qb_report_1.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("qb_report_%1").arg(++counter);
}

QString driverText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("no reason given") : text;
}

} // namespace

QString ReportConnection::resolveDatabaseFile(const ReportDefinition& def)
{
    const QString file = def.dataSource.file;
    // An absolute path is returned without a look at the disk; whether the file exists shows when
    // the database is opened.
    if (QFileInfo(file).isAbsolute())
        return QDir::cleanPath(file);
    const QDir reportFolder = QFileInfo(def.filePath).absoluteDir();
    QStringList candidates;
    // A relative base is relative to the report file, as its data paths are, not to wherever
    // the program was started.
    if (!def.baseFolder.isEmpty())
        candidates << QDir(reportFolder.filePath(def.baseFolder)).absoluteFilePath(file);
    candidates << reportFolder.absoluteFilePath(file);
    // The first existing file wins. For /r/sales.rpt with base folder "data" and file "x.db",
    // /r/data/x.db is tried before /r/x.db.
    for (const QString& c : std::as_const(candidates))
        if (QFileInfo(c).isFile())
            return QDir::cleanPath(c);
    throw ReportError(
        ReportError::FileNotFound,
        QStringLiteral("File not found: the report's database file \"%1\" is not in %2.")
            .arg(file, candidates.join(QStringLiteral(" nor in "))));
}

ReportConnection::ReportConnection(const ReportDefinition& def, const LogOnInfo& logOn)
    : m_name(nextConnectionName())
{
    // The destructor does not run for an object whose constructor throws, so the registered name
    // has to be released here.
    try {
        open(def, logOn);
    } catch (...) {
        close();
        throw;
    }
}

void ReportConnection::open(const ReportDefinition& def, const LogOnInfo& logOn)
{
    const DataSourceDefinition& ds = def.dataSource;
    if (!QSqlDatabase::isDriverAvailable(ds.driver))
        throw ReportError(
            ReportError::LogOnRefused,
            QStringLiteral("The database driver %1 is not installed.").arg(ds.driver));
    m_sqlite = ds.driver == QLatin1String("QSQLITE");
    QString path;
    // Resolved before addDatabase(), so a missing file throws while nothing is registered yet.
    if (m_sqlite)
        path = resolveDatabaseFile(def);
    m_db = QSqlDatabase::addDatabase(ds.driver, m_name);
    if (m_sqlite) {
        m_db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_OPEN_READONLY");
        if (!ds.options.isEmpty())
            options += u';' + ds.options;
        m_db.setConnectOptions(options);
    } else {
        // A log-on server may name its port as host:port.
        QString host = ds.host.isEmpty() ? QStringLiteral("localhost") : ds.host;
        int port = ds.port;
        if (!logOn.server.isEmpty()) {
            host = logOn.server;
            const qsizetype colon = host.lastIndexOf(u':');
            // "db1:5433" gives host db1 and port 5433. An IPv6 address has several colons or a
            // bracket and stays whole, as does a text whose port is outside 1 to 65535.
            if (colon > 0 && !host.contains(u']') && host.count(u':') == 1) {
                bool ok = false;
                const int p = host.mid(colon + 1).toInt(&ok);
                if (ok && p > 0 && p <= 65535) {
                    port = p;
                    host = host.left(colon);
                }
            }
        }
        m_db.setHostName(host);
        if (port > 0)
            m_db.setPort(port);
        m_db.setDatabaseName(!logOn.database.isEmpty() ? logOn.database : ds.database);
        m_db.setUserName(!logOn.user.isEmpty() ? logOn.user : ds.user);
        m_db.setPassword(logOn.password);
        QString options = ds.options;
        // A timeout given by the report is kept; otherwise "a=b" becomes "a=b;connect_timeout=10".
        if (!options.contains(QLatin1String("connect_timeout")))
            options += (options.isEmpty() ? QString() : QStringLiteral(";")) +
                       QStringLiteral("connect_timeout=10");
        m_db.setConnectOptions(options);
    }
    if (!m_db.open()) {
        const QString reason = driverText(m_db.lastError());
        if (m_sqlite)
            throw ReportError(ReportError::LogOnRefused,
                              QStringLiteral("The report's database \"%1\" cannot be opened: %2")
                                  .arg(path, reason));
        throw ReportError(ReportError::LogOnRefused,
                          QStringLiteral("Log-on to the database \"%1\" on %2 refused: %3")
                              .arg(m_db.databaseName(), m_db.hostName(), reason));
    }
    if (!m_sqlite) {
        QSqlQuery readOnly(m_db);
        if (!readOnly.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
            throw ReportError(ReportError::LogOnRefused,
                              QStringLiteral("The database session cannot be made read-only: %1")
                                  .arg(driverText(readOnly.lastError())));
    }
}

ReportConnection::~ReportConnection()
{
    close();
}

void ReportConnection::close()
{
    if (m_db.isValid())
        m_db.close();
    // removeDatabase() expects that no QSqlDatabase holds the connection any more, so the member
    // is emptied first; otherwise Qt warns that the connection is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

} // namespace qb::report
