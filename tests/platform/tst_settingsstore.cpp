/*
 * Checks a settings file in JSON that is addressed by key path and value name: what is written
 * reads back, letter case does not matter, and a missing file differs from a damaged one. All
 * tests use the same path in one temporary folder, and the file is removed before each, so every
 * test begins without a store. Plain reads give nothing when there is no text, while the checked
 * read throws if the file does not read.
 */
#include "platform/settingsstore.h"

#include "platform/platformerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <thread>

using qb::SettingsStore;

class SettingsStoreTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString storePath() const { return m_dir.filePath(QStringLiteral("settings.json")); }

private slots:
    // Also runs between data rows; the result is ignored since the file may not exist yet.
    void init() { QFile::remove(storePath()); }

    void textRoundTripsUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("15");
        // An empty text is still a value: the read must give an optional that holds an empty
        // string, not an empty optional.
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

    // Walks one value through its states: no key, a key without values, a number, then a text.
    // Only the last gives a text; the number 30 is not converted to "30".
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
        // Differs from the written key in letter case and in the backslash at its end; both must
        // lead to the same value.
        QCOMPARE(*store.readText(QStringLiteral("hkey_local_machine\\SOFTWARE\\marrowfield\\quillbay\\"),
                                 QStringLiteral("firstrun")),
                 QStringLiteral("False"));
        // Writing under another spelling must replace the value, not add a second one beside it:
        // the read below uses the first spelling and expects "True".
        QVERIFY(store.writeText(QStringLiteral("HKEY_LOCAL_MACHINE\\software\\marrowfield\\quillbay"),
                                QStringLiteral("FIRSTRUN"), QStringLiteral("True")));
        QCOMPARE(*store.readText(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Marrowfield\\Quillbay"),
                                 QStringLiteral("FirstRun")),
                 QStringLiteral("True"));
    }

    // A file that exists and does not read is no empty store: the checked read names the file
    // and the fault, no write replaces it, and it stays byte for byte as it was.
    void damagedFileIsAnErrorAndStaysUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("fault");
        // Valid up to and including the comma after the first value; the rows below spoil it in
        // different ways.
        const QByteArray head = "{\"format\": \"quillbay-settings-1\", \"keys\": {\"K\": {\"V\": \"1\",";
        QTest::newRow("stray comma") << head + "\n}}}" << u"object is missing after a comma at line 2, column 1"_qs;
        // The first 40 characters end right behind "keys", so the fault is reported at the last
        // column there is.
        QTest::newRow("cut short") << head.left(40) << u"unterminated string at line 1, column 40"_qs;
        // A file with nothing but a line break counts as empty and gets its own message instead of
        // a parser fault.
        QTest::newRow("empty") << QByteArray("\n") << u"it is empty"_qs;
        QTest::newRow("another format") << QByteArray("{\"format\": \"other\"}")
                                        << u"its \"format\" is not \"quillbay-settings-1\""_qs;
        // This is valid JSON, so it passes the parser and must be refused for its shape.
        QTest::newRow("not an object") << QByteArray("[1, 2]") << u"it holds no JSON object"_qs;
        QTest::newRow("keys not an object")
            << QByteArray("{\"format\": \"quillbay-settings-1\", \"keys\": 3}") << u"its \"keys\" is not an object"_qs;
    }
    void damagedFileIsAnErrorAndStaysUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, fault);
        {
            // The block closes the file, and so flushes it, before the store reads it.
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        SettingsStore store(storePath());
        try {
            store.readTextChecked(u"K"_qs, u"V"_qs);
            QFAIL("a damaged file read as settings");
        } catch (const qb::PlatformError &e) {
            QCOMPARE(e.number(), SettingsStore::UnreadableError);
            QCOMPARE(e.description(),
                     QStringLiteral("The settings file \"%1\" does not read: %2").arg(storePath(), fault));
        }
        // A write reports the same fault by returning false and through errorString, where the
        // checked read throws.
        QVERIFY(!store.writeText(u"K"_qs, u"V"_qs, u"x"_qs));
        QCOMPARE(
            store.errorString(),
            QStringLiteral("The settings file \"%1\" does not read: %2; it is left as it is").arg(storePath(), fault));
        QFile kept(storePath());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        // Nor may the refused write leave another file, such as a temporary copy, beside the
        // settings.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"settings.json"_qs});
    }

    void missingFileIsNoError()
    {
        SettingsStore store(storePath());
        // The checked read throws for a damaged file only; with no file there is simply no value.
        QCOMPARE(store.readTextChecked(u"K"_qs, u"V"_qs), std::nullopt);
    }

    // A file someone rewrites in place is caught half written now and then: the read waits for it
    // to read whole.
    void fileCaughtHalfWrittenIsReadWhole()
    {
        const QByteArray whole = "{\"format\": \"quillbay-settings-1\", \"keys\": {\"K\": {\"V\": \"15\"}}}";
        {
            QFile file(storePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(whole.left(20));
        }
        // Completes the file 300 ms later, while the read below is already at work, so a store
        // that gave up at the first fault would throw.
        std::thread rest([&] {
            QThread::msleep(300);
            QFile file(storePath());
            if (file.open(QIODevice::WriteOnly))
                file.write(whole);
        });
        SettingsStore store(storePath());
        const std::optional<QString> value = store.readTextChecked(u"K"_qs, u"V"_qs);
        // Joined before the comparison, because a failing QCOMPARE returns at once and destroying
        // a thread not yet joined ends the program.
        rest.join();
        QCOMPARE(value, std::optional(u"15"_qs));
    }

    void severalValuesGoInOneWrite()
    {
        SettingsStore store(storePath());
        QVERIFY(store.writeTexts(u"K"_qs, {{u"Poll"_qs, u"20"_qs}, {u"AlertWho"_qs, u"ops;"_qs}}));
        QCOMPARE(store.readText(u"K"_qs, u"Poll"_qs), std::optional(u"20"_qs));
        QCOMPARE(store.readText(u"K"_qs, u"AlertWho"_qs), std::optional(u"ops;"_qs));
        // After a successful write no error text may remain.
        QVERIFY(store.errorString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
