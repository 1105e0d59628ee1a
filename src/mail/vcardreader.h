#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qb::mail {

// One contact as a vCard file holds it: the full name and the mail addresses, preferred first.
struct VCardEntry
{
    QString fullName;
    QStringList emails;
};

// Reads the vCards (2.1, 3.0, 4.0) of a file as mail clients export them: UTF-8 or UTF-16 files,
// folded lines, property groups ("item1.EMAIL"), parameters, escaped values, the CHARSET and
// quoted-printable values of old exports. Anything else of a card is passed over; a card
// without FN takes its name from N, without the honorific prefix. Full names come in Unicode's
// composed form (NFC).
class VCardReader
{
public:
    static QList<VCardEntry> read(const QByteArray& data);
};

} // namespace qb::mail
