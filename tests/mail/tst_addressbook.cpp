/*
 * Checks the way from vCard bytes to a mail recipient. VCardReader::read() turns bytes into
 * entries, an AddressBook is built from them, and resolve() turns typed text into a Mailbox or
 * throws a MailError. The reader is tested alone with small cards, while the resolving, listing
 * and loading tests share kBook. A card added to kBook therefore also changes the lists expected
 * by pickList() and loadsTheProgramFoldersFile().
 */
#include "mail/addressbook.h"
#include "mail/mailerror.h"
#include "mail/vcardreader.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace qb::mail;

namespace {

// One line per entry: "full name=first address,second address".
QStringList flatten(const QList<VCardEntry>& entries)
{
    // Plain strings let QCOMPARE check whole lists at once. The order of the cards and of the
    // addresses within a card both count.
    QStringList out;
    for (const VCardEntry& entry : entries)
        out << entry.fullName + QLatin1Char('=') + entry.emails.join(QLatin1Char(','));
    return out;
}

// Nobody and Twice At carry EMAIL values that are no valid address, yet both names are expected to
// stay in the book. Björn is stored decomposed, as o followed by U+0308, so that lookups can be
// tried with both spellings.
const QByteArray kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Sales\r\nEMAIL;TYPE=INTERNET:sales@example.com\r\nEND:"
    "VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Audit Team\r\nEMAIL:audit@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Board\r\nEMAIL:board@example.com\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Nobody\r\nEMAIL:not an address\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bjo\xcc\x88rn\r\nEMAIL:bjorn@example.se\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Twice At\r\nEMAIL:bad@@x\r\nEND:VCARD\r\n";

} // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data. A row has to supply its values in the order and with the types of the
// addColumn() calls, and the QFETCH names have to match the column names.
class AddressBookTest : public QObject
{
    Q_OBJECT
private slots:
    void readsCards_data()
    {
        QTest::addColumn<QByteArray>("vcf");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("3.0 card")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\n"
                          "EMAIL;TYPE=INTERNET:jane@example.com\r\nEND:VCARD\r\n")
            << QStringList{"Jane Doe=jane@example.com"};
        QTest::newRow("4.0 card, LF only")
            << QByteArray(
                   "BEGIN:VCARD\nVERSION:4.0\nFN:Board\nEMAIL:board@example.com\nEND:VCARD\n")
            << QStringList{"Board=board@example.com"};
        // A line break followed by a space or tab continues the line, and that one character goes
        // away with the break. "Rev", break, space, "iew" becomes "Review"; the tab in the address
        // works alike.
        QTest::newRow("folded lines")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Quarterly Sales Rev\r\n iew Group\r\n"
                          "EMAIL:quarterly-sales-review@exam\r\n\tple.com\r\nEND:VCARD\r\n")
            << QStringList{"Quarterly Sales Review Group=quarterly-sales-review@example.com"};
        // PREF within the TYPE list moves the home address to the front; the other two stay in
        // file order.
        QTest::newRow("several EMAIL, preferred first")
            << QByteArray(
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEMAIL;TYPE=WORK:ann@work.example\r\n"
                   "EMAIL;TYPE=INTERNET,PREF:ann@home.example\r\nEMAIL:ann@third.example\r\nEND:"
                   "VCARD\r\n")
            << QStringList{"Ann=ann@home.example,ann@work.example,ann@third.example"};
        // In 4.0 the preference is a number and the lowest comes first, so PREF=1 overtakes the
        // PREF=2 line above it.
        QTest::newRow("4.0 PREF numbers")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo\r\nEMAIL;PREF=2:two@example.com\r\n"
                          "EMAIL;PREF=1:one@example.com\r\nEND:VCARD\r\n")
            << QStringList{"Bo=one@example.com,two@example.com"};
        // Property names match in any case, and the group prefix "item1." is ignored. The label
        // line of the same group adds nothing to the entry.
        QTest::newRow("groups and lower-case names")
            << QByteArray("begin:vcard\r\nversion:3.0\r\nfn:Carl\r\nitem1.email;type=internet:carl@"
                          "example.com\r\n"
                          "item1.X-ABLabel:work\r\nend:vcard\r\n")
            << QStringList{"Carl=carl@example.com"};
        // The card itself holds a single backslash before the comma, which marks the comma as
        // text. It has to come out without the backslash.
        QTest::newRow("escaped comma and UTF-8")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:M\xc3\xbcller\\, Hans\r\n"
                          "EMAIL:hans@example.de\r\nEND:VCARD\r\n")
            << QStringList{QString::fromUtf8("M\xc3\xbcller, Hans=hans@example.de")};
        // The honorific prefix is no part of the name; the suffix is.
        QTest::newRow("no FN takes N")
            << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;Dr.;\r\n"
                          "EMAIL:john@example.com\r\nEND:VCARD\r\n")
            << QStringList{"John Doe=john@example.com"};
        // N holds family, given, additional names, prefix and suffix in that order.
        // Doe;John;Quincy;Mr.;Jr. is thus put together as given, additional, family, suffix, with
        // Mr. dropped.
        QTest::newRow("no FN takes N, every part but the prefix")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John;Quincy;Mr.;Jr.\r\n"
                          "EMAIL:jqd@example.com\r\nEND:VCARD\r\n")
            << QStringList{"John Quincy Doe Jr.=jqd@example.com"};
        // The bytes F6 and FC are ö and ü in ISO-8859-1 but do not form valid UTF-8 here, so
        // CHARSET has to count even when the line has no transfer encoding.
        QTest::newRow("2.1 charset without quoted-printable")
            << QByteArray(
                   "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-1:J\xf6rg M\xfcller\r\n"
                   "EMAIL;INTERNET:joerg@example.de\r\nEND:VCARD\r\n")
            << QStringList{QString::fromUtf8("J\xc3\xb6rg M\xc3\xbcller=joerg@example.de")};
        // A3 is Ł in ISO-8859-2 but £ in WINDOWS-1252, so the first card fails if the charset of
        // its N line is used for FN. It also shows that FN wins over N. The second card has no FN,
        // so its name comes from N, where QUOTED-PRINTABLE stands without "ENCODING=".
        QTest::newRow("2.1 quoted-printable in the line's charset")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                          "FN;CHARSET=ISO-8859-2;ENCODING=QUOTED-PRINTABLE:=A3ukasz Nowak\r\n"
                          "N;CHARSET=WINDOWS-1252;QUOTED-PRINTABLE:Ren=E9e;;;;\r\n"
                          "EMAIL;PREF;INTERNET:lukasz@example.pl\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                          "N;CHARSET=WINDOWS-1252;QUOTED-PRINTABLE:Fran=E7ois;Ren=E9e;;;\r\n"
                          "EMAIL;PREF;INTERNET:renee@example.fr\r\nEND:VCARD\r\n")
            << QStringList{QString::fromUtf8("\xc5\x81ukasz Nowak=lukasz@example.pl"),
                           QString::fromUtf8("Ren\xc3\xa9"
                                             "e Fran\xc3\xa7ois=renee@example.fr")};
        // E9 followed by a plain letter is not valid UTF-8, and no charset is named, so the reader
        // has to fall back to a single-byte Western reading. The literal is split after \xe9
        // because the next e would otherwise be taken as another hex digit.
        QTest::newRow("2.1 without charset, not UTF-8")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ren\xe9"
                          "e Dubois\r\n"
                          "EMAIL;INTERNET:renee@example.fr\r\nEND:VCARD\r\n")
            << QStringList{QString::fromUtf8("Ren\xc3\xa9"
                                             "e Dubois=renee@example.fr")};
        // Shared by the next two rows. The last character of the name lies outside Latin-1, so a
        // reading one byte at a time can't give the expected result.
        const QString utf16Card =
            QString::fromUtf8("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zo\xc3\xab \xe6\x9d\x8e\r\n"
                              "EMAIL:zoe@example.com\r\nEND:VCARD\r\n");
        // WriteBom puts FF FE in front of the text. The mark has to be recognised before any line
        // is split, since each ASCII letter is followed by a zero byte here.
        QTest::newRow("UTF-16 little-endian with its byte-order mark")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)
                              .encode(utf16Card))
            << QStringList{QString::fromUtf8("Zo\xc3\xab \xe6\x9d\x8e=zoe@example.com")};
        // The same card with FE FF in front and the bytes of each unit swapped, so both orders
        // have to give the same entry.
        QTest::newRow("UTF-16 big-endian with its byte-order mark")
            << QByteArray(QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom)
                              .encode(utf16Card))
            << QStringList{QString::fromUtf8("Zo\xc3\xab \xe6\x9d\x8e=zoe@example.com")};
        // "Björn" with the o and its diaeresis apart comes out composed.
        QTest::newRow("decomposed name")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bjo\xcc\x88rn\r\nEMAIL:bjorn@example."
                          "se\r\nEND:VCARD\r\n")
            << QStringList{QString::fromUtf8("Bj\xc3\xb6rn=bjorn@example.se")};
        // The = at the end of a line is a soft break and goes away with it, joining "Ma" and
        // "ier". The second line has no leading space, so ordinary unfolding would not join them.
        // C3 B6 are the two UTF-8 bytes of a single ö, so bytes have to be decoded before
        // characters.
        QTest::newRow("2.1 quoted-printable")
            << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                          "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=B6rg Ma=\r\nier\r\n"
                          "EMAIL;INTERNET;PREF:joerg@example.de\r\nEND:VCARD\r\n")
            << QStringList{QString::fromUtf8("J\xc3\xb6rg Maier=joerg@example.de")};
        // A card with no EMAIL line gives no entry at all. That differs from Nobody in kBook,
        // whose EMAIL is unusable but whose name stays known.
        QTest::newRow("card without address left out")
            << QByteArray(
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Phone Only\r\nTEL:123\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dee\r\nEMAIL:dee@example.com\r\nEND:VCARD\r\n")
            << QStringList{"Dee=dee@example.com"};
        // The mark in front of the first BEGIN must not hide that card. The second card is dropped
        // for want of END:VCARD, although its name and address are complete. Neither card has a
        // VERSION line, which is accepted.
        QTest::newRow("byte order mark, unfinished card")
            << QByteArray("\xef\xbb\xbf"
                          "BEGIN:VCARD\r\nFN:Eve\r\nEMAIL:eve@example.com\r\nEND:VCARD\r\n"
                          "BEGIN:VCARD\r\nFN:Cut\r\nEMAIL:cut@example.com\r\n")
            << QStringList{"Eve=eve@example.com"};
        // The value starts at the first colon outside quotes, so the one in "a:b" does not end the
        // parameters. The mailto: scheme is then taken off the address.
        QTest::newRow("mailto and quoted parameter")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Flo\r\nEMAIL;LABEL=\"a:b\":mailto:flo@"
                          "example.com\r\nEND:VCARD\r\n")
            << QStringList{"Flo=flo@example.com"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
    }
    void readsCards()
    {
        QFETCH(QByteArray, vcf);
        QFETCH(QStringList, entries);
        QCOMPARE(flatten(VCardReader::read(vcf)), entries);
    }

    void resolves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");

        QTest::newRow("name") << "Sales"
                              << "Sales"
                              << "sales@example.com";
        // The name comes back as the book spells it, not as it was typed.
        QTest::newRow("name in other case") << "aUDIT tEAM"
                                            << "Audit Team"
                                            << "audit@example.com";
        QTest::newRow("name with spaces around") << "  Board "
                                                 << "Board"
                                                 << "board@example.com";
        // A valid address needs no entry in the book. It resolves to itself, with an empty name.
        QTest::newRow("address") << "someone@example.org"
                                 << ""
                                 << "someone@example.org";
        QTest::newRow("address with name") << "Some One <someone@example.org>"
                                           << "Some One"
                                           << "someone@example.org";
        // Both the separator and the space after it have to go before the lookup.
        QTest::newRow("name with its list separator") << "Sales; "
                                                      << "Sales"
                                                      << "sales@example.com";
        QTest::newRow("address with its list separator") << "someone@example.org;"
                                                         << ""
                                                         << "someone@example.org";
        // Typed with a single ö and in lower case, stored as o plus diaeresis. The two only match
        // if both are brought to one form, and the result is the composed name.
        QTest::newRow("name composed, stored decomposed")
            << QString::fromUtf8("bj\xc3\xb6rn") << QString::fromUtf8("Bj\xc3\xb6rn")
            << "bjorn@example.se";
        QTest::newRow("name decomposed, stored decomposed")
            << QString::fromUtf8("Bjo\xcc\x88rn") << QString::fromUtf8("Bj\xc3\xb6rn")
            << "bjorn@example.se";
        QTest::newRow("address with signs and a sub-domain") << "o'neil+reports@mail.example.co.uk"
                                                             << ""
                                                             << "o'neil+reports@mail.example.co.uk";
        // A domain without a dot is accepted.
        QTest::newRow("address on the machine") << "ops@localhost"
                                                << ""
                                                << "ops@localhost";
        // The part before the @ equals the book name Sales in lower case, yet the text is taken as
        // an address and keeps its own domain.
        QTest::newRow("address like a book name") << "sales@elsewhere.example"
                                                  << ""
                                                  << "sales@elsewhere.example";
    }
    void resolves()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, address);
        // A new book is built for each row, so no row depends on an earlier one.
        const AddressBook book(VCardReader::read(kBook));
        const Mailbox mailbox = book.resolve(text);
        QCOMPARE(mailbox.name, name);
        QCOMPARE(mailbox.address, address);
    }

    void failsResolution_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inDescription");

        QTest::newRow("empty") << ""
                               << "empty";
        QTest::newRow("blank") << "   "
                               << "empty";
        // Taking the separator off leaves nothing, so this counts as empty input and not as an
        // unknown name.
        QTest::newRow("separator alone") << ";"
                                         << "empty";
        // Only the last separator is taken off. The one in the middle stays, and "Sales;Board" is
        // looked up as a single name, as the quoted text in the message shows.
        QTest::newRow("two entries as one") << "Sales;Board;"
                                            << "\"Sales;Board\" is not a name in the address book";
        QTest::newRow("unknown name") << "Marketing"
                                      << "\"Marketing\" is not a name in the address book";
        // The name is found, so the message is about its address and not about an unknown name.
        QTest::newRow("entry with a bad address") << "Nobody"
                                                  << "no valid mail address";
        QTest::newRow("@ but no domain") << "sales@"
                                         << "not a valid mail address";
        // SMTP ends a command at CR LF, so an address with a line break could carry a second
        // command to the server. It has to be refused here, before any mail is sent.
        QTest::newRow("line break smuggled in") << "a@example.com\r\nRCPT TO:<b@example.com>"
                                                << "not a valid mail address";
        QTest::newRow("space in address") << "a b@example.com"
                                          << "not a valid mail address";
        QTest::newRow("two @") << "bad@@x"
                               << "\"bad@@x\" is not a valid mail address";
        QTest::newRow("@ in the local part") << "a@b@example.com"
                                             << "\"a@b@example.com\" is not a valid mail address";
        // This row and the next three cover the places of dots and the characters allowed: no dot
        // at the start, no two dots in a row on either side of the @, and no bracket in the
        // domain.
        QTest::newRow("dot at the start") << ".ann@example.com"
                                          << "not a valid mail address";
        QTest::newRow("two dots") << "ann..lee@example.com"
                                  << "not a valid mail address";
        QTest::newRow("empty domain label") << "ann@example..com"
                                            << "not a valid mail address";
        QTest::newRow("bracket in the domain") << "ann@exa[mple.com"
                                               << "not a valid mail address";
        // The form with a name gets the same address check as a bare address.
        QTest::newRow("named, with a bad address") << "Ann <ann@@example.com>"
                                                   << "not a valid mail address";
        // The message names the entry and, in brackets, the stored value to correct.
        QTest::newRow("book entry whose address is bad")
            << "Twice At"
            << "\"Twice At\" has no valid mail address (bad@@x)";
    }
    void failsResolution()
    {
        QFETCH(QString, text);
        QFETCH(QString, inDescription);
        const AddressBook book(VCardReader::read(kBook));
        try {
            book.resolve(text);
            // Reached only when resolve() returns a mailbox for text that it has to refuse.
            QFAIL("resolved");
        } catch (const MailError& e) {
            QCOMPARE(e.number(), MailError::UnresolvedRecipient);
            // A row may give just a fragment of the message, since the text only has to contain
            // it. The error number above is compared exactly.
            QVERIFY2(e.description().contains(inDescription), qPrintable(e.description()));
        }
    }

    // What a picker lists: each name once, sorted, with the address a mail to it goes to.
    void pickList()
    {
        // The added card repeats the name Sales in lower case with another address. The list below
        // keeps only the first card's spelling and address, so names are compared without regard
        // to case and the earlier card wins. The sum is a new array, and kBook stays as it was.
        const AddressBook book(VCardReader::read(
            kBook + "BEGIN:VCARD\r\nFN:sales\r\nEMAIL:other@example.com\r\nEND:VCARD\r\n"));
        QStringList listed;
        for (const Mailbox& contact : book.pickList())
            listed << contact.name + '=' + contact.address;
        // Nobody and Twice At are listed with an empty address, so a caller has to expect contacts
        // that can't be mailed.
        QCOMPARE(listed, (QStringList{"Audit Team=audit@example.com",
                                      QString::fromUtf8("Bj\xc3\xb6rn=bjorn@example.se"),
                                      "Board=board@example.com",
                                      "Nobody=", "Sales=sales@example.com", "Twice At="}));
    }

    void loadsTheProgramFoldersFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(AddressBook::fileName());
        QCOMPARE(AddressBook::load(path).names(), QStringList{}); // no file: an empty book

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kBook);
        // QFile buffers its writes, so the file has to be closed before load() reads it through
        // its path.
        file.close();
        // names() keeps the order of the cards in the file, unlike the sorted pickList(), and also
        // includes names without a valid address.
        QCOMPARE(AddressBook::load(path).names(),
                 (QStringList{"Sales", "Audit Team", "Board", "Nobody",
                              QString::fromUtf8("Bj\xc3\xb6rn"), "Twice At"}));

        QVERIFY(file.setPermissions(QFileDevice::Permissions{}));
        // Root can open a file whatever its permissions. The exception below would then not come,
        // so the test tries the file first and skips the rest if it opens.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
        // A file that exists but can't be read is an error, while a missing one is an empty book.
        // Without the difference, lost read rights would look like a book with no contacts.
        QVERIFY_THROWS_EXCEPTION(MailError, AddressBook::load(path));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(AddressBookTest)
#include "tst_addressbook.moc"
