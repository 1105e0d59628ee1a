/*
 * Checks that protected text comes back unchanged under the key kept in the user's configuration
 * folder, and not under another key. All tests share one temporary configuration folder, set
 * before the first of them; the test that switches to a second folder has to switch back.
 */
#include "platform/dataprotection.h"
#include "platform/platformerror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using qb::DataProtection;

class DataProtectionTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }

    void protectsAndRecovers_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << QStringLiteral("s3cret");
        QTest::newRow("empty") << QString();
        QTest::newRow("unicode") << QStringLiteral("pässwörd ✓");
    }
    void protectsAndRecovers()
    {
        QFETCH(QString, password);
        const QString stored = DataProtection::protect(password);
        QVERIFY(DataProtection::isProtected(stored));
        // Every string contains the empty one, so this check would fail for the empty password and
        // is passed over there.
        QVERIFY(!password.isEmpty() ? !stored.contains(password) : true);
        QCOMPARE(DataProtection::unprotect(stored), password);
        QVERIFY(DataProtection::protect(password) != stored); // a fresh nonce each time
    }

    void keyFileIsPrivate()
    {
        // Protecting something first makes sure that the key file exists, whichever test runs
        // alone.
        DataProtection::protect(QStringLiteral("x"));
        QCOMPARE(DataProtection::keyFilePath(), m_config.filePath(QStringLiteral("quillbay/protection.key")));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(DataProtection::keyFilePath()).constData(), &st), 0);
        // The mask drops the file type bits; what is left must be read and write for the owner and
        // nothing for others.
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(st.st_size, 32);
    }

    void clearTextIsReadUnchanged()
    {
        QCOMPARE(DataProtection::unprotect(QStringLiteral("tiger")), QStringLiteral("tiger"));
        QCOMPARE(DataProtection::unprotect(QString()), QString());
    }

    void anotherUsersKeyCannotRecover()
    {
        const QString stored = DataProtection::protect(QStringLiteral("s3cret"));
        QTemporaryDir other;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
        // Without this flag, an unprotect that raised nothing would go unnoticed.
        bool raised = false;
        try {
            DataProtection::unprotect(stored);
        } catch (const qb::PlatformError &e) {
            raised = true;
            QCOMPARE(e.number(), DataProtection::BadDataError);
        }
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        QVERIFY(raised);
        // The failed attempt must have harmed neither the stored text nor the first key.
        QCOMPARE(DataProtection::unprotect(stored), QStringLiteral("s3cret"));
    }
};

QTEST_GUILESS_MAIN(DataProtectionTest)
#include "tst_dataprotection.moc"
