#include "mail/mailerror.h"
#include "mail/transportaddress.h"

#include <QtTest>

using namespace qb::mail;
using Kind = TransportAddress::Kind;

Q_DECLARE_METATYPE(TransportAddress::Kind)

class TransportAddressTest : public QObject
{
    Q_OBJECT
private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("loopback");

        QTest::newRow("empty is the Outbox") << "" << Kind::Outbox << "" << 0 << false;
        QTest::newRow("blank is the Outbox") << "  " << Kind::Outbox << "" << 0 << false;
        QTest::newRow("outbox by name") << "Outbox" << Kind::Outbox << "" << 0 << false;
        QTest::newRow("smtp with port")
            << "smtp://mail.example.com:587" << Kind::Smtp << "mail.example.com" << 587 << false;
        QTest::newRow("smtp default port")
            << "smtp://mail.example.com" << Kind::Smtp << "mail.example.com" << 25 << false;
        QTest::newRow("smtps default port")
            << "SMTPS://Mail.Example.com/" << Kind::Smtps << "mail.example.com" << 465 << false;
        QTest::newRow("loopback v4")
            << "smtp://127.0.0.1:2525" << Kind::Smtp << "127.0.0.1" << 2525 << true;
        QTest::newRow("loopback v6") << "smtp://[::1]:2525" << Kind::Smtp << "::1" << 2525 << true;
        QTest::newRow("localhost") << "smtp://localhost" << Kind::Smtp << "localhost" << 25 << true;
        QTest::newRow("not loopback")
            << "smtp://10.0.0.5" << Kind::Smtp << "10.0.0.5" << 25 << false;
        QTest::newRow("sendmail") << "sendmail" << Kind::Sendmail << "" << 0 << false;
    }
    void parses()
    {
        QFETCH(QString, text);
        QFETCH(Kind, kind);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, loopback);
        const TransportAddress address = TransportAddress::parse(text);
        QCOMPARE(address.kind, kind);
        QCOMPARE(address.host, host);
        QCOMPARE(int(address.port), port);
        if (kind != Kind::Outbox && kind != Kind::Sendmail)
            QCOMPARE(address.isLoopback(), loopback);
    }

    void sendmailProgram()
    {
        QCOMPARE(TransportAddress::parse("sendmail:/opt/mta/bin/sendmail").program,
                 QString("/opt/mta/bin/sendmail"));
        QVERIFY(TransportAddress::parse("sendmail").program.endsWith("/sendmail"));
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inDescription");

        QTest::newRow("other scheme") << "imap://mail.example.com"
                                      << "smtp://host:port";
        QTest::newRow("bare host") << "mail.example.com"
                                   << "smtp://host:port";
        QTest::newRow("password in the url") << "smtp://bob:secret@mail.example.com"
                                             << "own values";
        QTest::newRow("no host") << "smtp://:25"
                                 << "host";
        QTest::newRow("path") << "smtp://mail.example.com/relay"
                              << "only a host and a port";
        QTest::newRow("relative sendmail") << "sendmail:bin/sendmail"
                                           << "full path";
    }
    void refuses()
    {
        QFETCH(QString, text);
        QFETCH(QString, inDescription);
        try {
            TransportAddress::parse(text);
            QFAIL("accepted");
        } catch (const MailError& e) {
            QCOMPARE(e.number(), MailError::InvalidProfile);
            QVERIFY2(e.description().contains(inDescription), qPrintable(e.description()));
            QVERIFY2(!e.description().contains("secret"), qPrintable(e.description()));
        }
    }
};

QTEST_GUILESS_MAIN(TransportAddressTest)
#include "tst_transportaddress.moc"
