#include "platform/autostart.h"
#include "platform/desktopshell.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using qb::Autostart;

class AutostartAndShellTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }

    void quotesTheCommandLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << QStringLiteral("/opt/qb/qbx") << QStringLiteral("/opt/qb/qbx -sched");
        QTest::newRow("blank") << QStringLiteral("/opt/my qb/qbx") << QStringLiteral("\"/opt/my qb/qbx\" -sched");
        QTest::newRow("dollar and quote") << QStringLiteral("/opt/$x\"/qbx") << QStringLiteral("\"/opt/\\$x\\\"/qbx\" -sched");
        QTest::newRow("percent") << QStringLiteral("/opt/100%/qbx") << QStringLiteral("/opt/100%%/qbx -sched");
    }
    void quotesTheCommandLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(Autostart::execLine(program, {QStringLiteral("-sched")}), exec);
    }

    void writesTheEntryUnderXdgConfigHome()
    {
        QVERIFY(Autostart::write(QStringLiteral("quillbay-qbx"), QStringLiteral("Quillbay"),
                                 QStringLiteral("/opt/my\\qb/qbx"), {QStringLiteral("-sched")}));
        QFile file(m_config.filePath(QStringLiteral("autostart/quillbay-qbx.desktop")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.startsWith(QLatin1String("[Desktop Entry]\n")));
        QVERIFY(text.contains(QLatin1String("\nType=Application\n")));
        // The backslash is escaped once for the quoting and once for the string value.
        QVERIFY2(text.contains(QLatin1String("\nExec=\"/opt/my\\\\\\\\qb/qbx\" -sched\n")), qPrintable(text));
    }

    void shellReportsMissingFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::newRow("missing file") << QStringLiteral("nothing.html") << qb::shellcode::FileNotFound;
        QTest::newRow("missing folder") << QStringLiteral("nofolder/nothing.html") << qb::shellcode::PathNotFound;
        QTest::newRow("empty") << QString() << qb::shellcode::FileNotFound;
    }
    void shellReportsMissingFiles()
    {
        QFETCH(QString, file);
        QFETCH(int, code);
        qb::DesktopShell shell;
        QCOMPARE(shell.execute({file, {}, m_config.path(), QStringLiteral("open"), 1}), code);
    }

    void shellStartsExecutables()
    {
        const QString marker = m_config.filePath(QStringLiteral("started"));
        const QString script = m_config.filePath(QStringLiteral("prog.sh"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\ntouch \"$1\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qb::DesktopShell shell;
        QVERIFY(shell.execute({script, QLatin1Char('"') + marker + QLatin1Char('"'), {}, QStringLiteral("open"), 1}) > 32);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    }
};

QTEST_GUILESS_MAIN(AutostartAndShellTest)
#include "tst_autostart.moc"
