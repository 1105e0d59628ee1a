/*
 * Shared steps for tests that run the scheduler as a separate process: fill a program folder with
 * the example report, store the settings, start and stop qbx, and read the mail it delivered. The
 * folder and settings are meant to be ready before startScheduler(), which hands the process the
 * home and config paths. Mail comes back as JSON objects that messageWithSubject() can search.
 */
#include "e2esupport.h"

#include "engine/mailprocedures.h"
#include "engine/registry.h"
#include "exportreading.h"
#include "testprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace qb::test {

// Returns false with a warning at the first step that fails. A folder that already exists is fine,
// but QFile::copy never overwrites, so a second call on the same home fails at orders.rpt.
bool addExampleReports(const TestProgramFolder &home, const QStringList &moreFolders)
{
    QDir dir(home.path());
    for (const QString &sub : QStringList{QStringLiteral("Cache"), QStringLiteral("output"), QStringLiteral("Output"),
                                          QStringLiteral("reports")} +
                                  moreFolders) {
        if (!dir.mkpath(sub)) {
            qWarning("cannot make the folder %s", qPrintable(sub));
            return false;
        }
    }
    for (const QString &name : {QStringLiteral("orders.rpt"), QStringLiteral("sales.db")}) {
        if (!QFile::copy(QStringLiteral(QB_EXAMPLES_DIR "/") + name, home.file(QStringLiteral("reports/") + name))) {
            qWarning("cannot copy the example %s", qPrintable(name));
            return false;
        }
    }
    return true;
}

QString exampleOrdersReport(const TestProgramFolder &home)
{
    return home.file(QStringLiteral("reports/orders.rpt"));
}

QString exampleSalesDatabase(const TestProgramFolder &home)
{
    return home.file(QStringLiteral("reports/sales.db"));
}

void writeSchedulerSettings(const SchedulerSettings &settings)
{
    // An empty value is skipped, not stored, so the key stays as it was.
    const auto set = [](const QString &key, const char *name, const QString &value) {
        if (!value.isEmpty())
            WriteRegString(HKEY_LOCAL_MACHINE, key, QLatin1String(name), value);
    };
    set(SettingsKey, "FirstRun", QStringLiteral("False"));
    set(SettingsKey, "Poll", settings.poll);
    set(SettingsKey, "AlertWho", settings.alertWho);
    set(MailProfileKey, "Transport", settings.transport);
    set(MailProfileKey, "Sender", settings.sender);
}

bool startScheduler(QProcess &qbx, const TestProgramFolder &home, SchedulerErrors errors)
{
    qbx.setProcessEnvironment(TestProgramFolder::headlessEnvironment(home.path(), home.configHome()));
    // Set either way: the same QProcess may be started again with the other choice.
    qbx.setProcessChannelMode(errors == SchedulerErrors::Forwarded ? QProcess::ForwardedErrorChannel
                                                                   : QProcess::SeparateChannels);
    // True means only that the process launched, not that it has made a pass; callers wait for
    // results themselves.
    qbx.start(TestProgramFolder::buildProgramFolder() + QStringLiteral("/qbx"), {QStringLiteral("-sched")});
    return qbx.waitForStarted();
}

void stopScheduler(QProcess &qbx)
{
    qbx.terminate();
    // Asks first and allows five seconds, then kills. The last wait reaps the process, so the same
    // QProcess can be started again.
    if (!qbx.waitForFinished(5000)) {
        qbx.kill();
        qbx.waitForFinished();
    }
}

// Reads only the maildir's 'new' folder, in file name order. Attachments are written to saveTo,
// which must already exist, with the message's index in front: orders.pdf in the first message
// becomes 0-orders.pdf, so equal names in different messages do not collide.
QJsonArray readMaildir(const QString &maildir, const QString &saveTo)
{
    const QString script = QStringLiteral(R"(
import email, email.policy, json, os, sys
box, out = sys.argv[1], sys.argv[2]
result = []
for n, name in enumerate(sorted(os.listdir(os.path.join(box, 'new')))):
    with open(os.path.join(box, 'new', name), 'rb') as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    files = []
    for part in msg.iter_attachments():
        path = os.path.join(out, '%d-%s' % (n, part.get_filename()))
        with open(path, 'wb') as f:
            f.write(part.get_payload(decode=True))
        files.append(path)
    body = msg.get_body(preferencelist=('plain',))
    result.append({'subject': str(msg['Subject']), 'to': str(msg['To']), 'rcpt': str(msg.get('X-RcptTo', '')),
                   'importance': str(msg.get('Importance', '')), 'priority': str(msg.get('X-Priority', '')),
                   'body': body.get_content() if body else '', 'files': files})
print(json.dumps(result))
)");
    const QString json =
        runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, maildir, saveTo});
    // Output that is not valid JSON gives an empty array, the same as an empty mailbox.
    return QJsonDocument::fromJson(json.toUtf8()).array();
}

// The subject must match exactly, and the first match wins when several messages share it. No
// match gives an empty object, which callers can test with isEmpty().
QJsonObject messageWithSubject(const QJsonArray &mail, const QString &subject)
{
    for (const auto &m : mail)
        if (m.toObject().value(QStringLiteral("subject")).toString() == subject)
            return m.toObject();
    return {};
}

} // namespace qb::test
