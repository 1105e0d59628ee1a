#include "platform/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using qb::SettingsStore;

class SettingsStoreTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

private slots:
    void init() { QFile::remove(storePath()); }

    void textRoundTripsUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("15");
        QTest::newRow("empty") << QString();
        QTest::newRow("backslashes") << QStringLiteral("C:\\Apps\\Quillbay\\Output\\");
        QTest::newRow("unicode") << QStringLiteral("Grüße ✓");
        QTest::newRow("quotes and newline") << QStringLiteral("a \"b\"\n'c'");
    }
    void textRoundTripsUnchanged()
    {
        QFETCH(QString, value);
        SettingsStore store(storePath());
        QVERIFY(store.writeText(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\X"), QStringLiteral("V"), value));
        QCOMPARE(store.readText(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\X"), QStringLiteral("V")), std::optional(value));
    }

    void missingAndOtherTypesReadAsNothing()
    {
        SettingsStore store(storePath());
        const QString key = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\X");
        QVERIFY(!store.readText(key, QStringLiteral("Poll")));
        QVERIFY(!store.keyExists(key));
        QVERIFY(store.createKey(key));
        QVERIFY(store.keyExists(key));
        QVERIFY(!store.readText(key, QStringLiteral("Poll")));
        QVERIFY(store.writeNumber(key, QStringLiteral("Poll"), 30));
        QVERIFY(!store.readText(key, QStringLiteral("Poll")));
        QVERIFY(store.writeText(key, QStringLiteral("Poll"), QStringLiteral("30")));
        QCOMPARE(*store.readText(key, QStringLiteral("Poll")), QStringLiteral("30"));
    }

    void keysAndNamesIgnoreLetterCase()
    {
        SettingsStore store(storePath());
        QVERIFY(store.writeText(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Marrowfield\\Quillbay"),
                                QStringLiteral("FirstRun"), QStringLiteral("False")));
        QCOMPARE(*store.readText(QStringLiteral("hkey_local_machine\\SOFTWARE\\marrowfield\\quillbay\\"),
                                 QStringLiteral("firstrun")),
                 QStringLiteral("False"));
        QVERIFY(store.writeText(QStringLiteral("HKEY_LOCAL_MACHINE\\software\\marrowfield\\quillbay"),
                                QStringLiteral("FIRSTRUN"), QStringLiteral("True")));
        QCOMPARE(*store.readText(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Marrowfield\\Quillbay"),
                                 QStringLiteral("FirstRun")),
                 QStringLiteral("True"));
    }

    void damagedFileIsKeptAside()
    {
        {
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not settings {");
        }
        SettingsStore store(storePath());
        QVERIFY(!store.readText(QStringLiteral("K"), QStringLiteral("V")));
        QVERIFY(store.writeText(QStringLiteral("K"), QStringLiteral("V"), QStringLiteral("x")));
        QCOMPARE(*store.readText(QStringLiteral("K"), QStringLiteral("V")), QStringLiteral("x"));
        const QStringList aside = QDir(m_dir.path()).entryList({QStringLiteral("settings.json.damaged-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(m_dir.filePath(aside.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not settings {"));
        QFile::remove(kept.fileName());
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
