/*
 * Checks how a program is registered to start with the desktop session, and how files and
 * addresses are handed to the desktop. Before the first test the configuration folder is moved to
 * a temporary one, so the entry is written and read back there, and three address schemes are
 * routed to a recorder. The shell tests then judge the returned code together with what the
 * recorder holds, or a marker file that a started script leaves.
 */
#include "platform/autostart.h"
#include "platform/desktopshell.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using qb::Autostart;
using namespace qb;

namespace {
// Takes the place of the desktop's opener for the schemes the test registers, so that nothing
// is really opened: it records each address the shell hands over.
class Opener : public QObject
{
    Q_OBJECT
public:
    // Kept in order of arrival and compared as a whole, so a second or unexpected call fails a
    // test just as a missing one does.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, given as text: it must stay a slot called "open"
    // that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};
} // namespace

class AutostartAndShellTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;
    Opener m_opener;

private slots:
    void initTestCase()
    {
        // Set before any test runs, because the tests look for the written entry below this
        // folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opener, "open");
    }
    void cleanupTestCase()
    {
        // The same schemes as in initTestCase: one added there has to be added here too.
        for (const char *scheme : {"file", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Runs before each data row as well; without it the second document row would still find the
    // address of the first.
    void init() { m_opener.opened.clear(); }

    void quotesTheCommandLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/opt/qb/qbx") << QStringLiteral("/opt/qb/qbx -sched");
        QTest::newRow("blank") << QStringLiteral("/opt/my qb/qbx") << QStringLiteral("\"/opt/my qb/qbx\" -sched");
        // A dollar sign and a quote each get a backslash inside the quotes, so the text expected
        // is "/opt/\$x\"/qbx" -sched.
        QTest::newRow("dollar and quote") << QStringLiteral("/opt/$x\"/qbx") << QStringLiteral("\"/opt/\\$x\\\"/qbx\" -sched");
        // In an Exec line a percent sign begins a field code, so a literal one is doubled; by
        // itself it does not call for quotes.
        QTest::newRow("percent") << QStringLiteral("/opt/100%/qbx") << QStringLiteral("/opt/100%%/qbx -sched");
    }
    void quotesTheCommandLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        // The line compared here carries the quoting only; the further escaping of the string
        // value shows in the written file, which the next test reads.
        QCOMPARE(Autostart::execLine(program, {QStringLiteral("-sched")}), exec);
    }

    void writesTheEntryUnderXdgConfigHome()
    {
        // The program path holds one backslash: quoting makes it two and the string value makes it
        // four, which is what the Exec check below expects.
        QVERIFY(Autostart::write(QStringLiteral("quillbay-qbx"), QStringLiteral("Quillbay"),
                                 QStringLiteral("/opt/my\\qb/qbx"), {QStringLiteral("-sched")}));
        QFile file(m_config.filePath(QStringLiteral("autostart/quillbay-qbx.desktop")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        // The line breaks on both sides make this match a whole line, not the tail of another key.
        QVERIFY(text.contains(QLatin1String("\nType=Application\n")));
        // The backslash is escaped once for the quoting and once for the string value.
        QVERIFY2(text.contains(QLatin1String("\nExec=\"/opt/my\\\\\\\\qb/qbx\" -sched\n")), qPrintable(text));
    }

    void shellReportsMissingFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << QStringLiteral("nothing.html") << qb::shellcode::FileNotFound;
        // A missing folder has its own code, apart from that of a missing file in a folder that
        // exists.
        QTest::newRow("missing folder") << QStringLiteral("nofolder/nothing.html") << qb::shellcode::PathNotFound;
        // An empty name counts as a missing file; it must not open the folder passed along with
        // it.
        QTest::newRow("empty") << QString() << qb::shellcode::FileNotFound;
    }
    void shellReportsMissingFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        qb::DesktopShell shell;
        QCOMPARE(shell.execute({file, {}, m_config.path(), QStringLiteral("open"), 1}), code);
    }

    // The one way the shell runs a program: asked to start it, as "Load Editor..." starts qbx.
    void shellStartsAProgramWhenAskedTo()
    {
        const QString marker = m_config.filePath(QStringLiteral("started"));
        const QString script = m_config.filePath(QStringLiteral("prog.sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The script creates the file named by its first argument, so the marker proves both that
        // it ran and that the argument arrived.
        file.write("#!/bin/sh\ntouch \"$1\"\n");
        // Closed before the start: the text has to be on disk, and Linux refuses to execute a file
        // that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qb::DesktopShell shell;
        QVERIFY(shell.startProgram(script, {marker}));
        // The script runs as a process of its own and may finish after startProgram returns, hence
        // the wait of up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        QVERIFY(!shell.startProgram(m_config.filePath(QStringLiteral("missing")), {}));
    }

    // An export on a vfat or SMB mount carries the execute bit; a page may begin with "#!".
    // Each is opened by the opener for its type and never run.
    void documentsOpenAndAreNeverRun_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        // If run, this would create a file named like itself with ".ran" added, which the test
        // looks for at its end.
        QTest::newRow("page with a script line") << "Sales.htm" << QByteArray("#!/bin/sh\ntouch \"$0.ran\"\n") << true;
        // Without an extension, the "#!" line and the execute bit are all that sets it apart, and
        // it must still go to the opener.
        QTest::newRow("script without extension") << "Sales" << QByteArray("#!/bin/sh\ntouch \"$0.ran\"\n") << true;
        QTest::newRow("export with the execute bit") << "Sales.pdf" << QByteArray("%PDF-1.4\n") << true;
        QTest::newRow("plain export") << "Sales.xls" << QByteArray("xls") << false;
    }
    void documentsOpenAndAreNeverRun()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));

        DesktopShell shell;
        QCOMPARE(shell.execute(ShellRequest{path, QString(), QString(), QStringLiteral("open"), 1}),
                 shellcode::Success);
        QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QTest::qWait(300); // a script started in the background would have left its mark by now
        // Only the two script rows could leave this mark; for the others the recorded address is
        // the evidence.
        QVERIFY(!QFile::exists(path + QStringLiteral(".ran")));
    }

    void addressesGoToTheOpener()
    {
        DesktopShell shell;
        for (const QString &address :
             {QStringLiteral("https://support.example.org/quillbay"), QStringLiteral("mailto:support@example.org")})
            QCOMPARE(shell.execute(ShellRequest{address, QString(), QString(), QStringLiteral("open"), 3}),
                     shellcode::Success);
        // The extra parentheses keep the comma between the two addresses from splitting the
        // macro's arguments.
        QCOMPARE(m_opener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://support.example.org/quillbay")),
                                               QUrl(QStringLiteral("mailto:support@example.org"))}));
    }
};

QTEST_GUILESS_MAIN(AutostartAndShellTest)
#include "tst_autostart.moc"
