#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace qb {

// A date as schedules and packages store it: the text "yyyy-mm-dd", whose text order is date
// order. A value made from a date holds that date's text; one read back holds the text as it
// stands, so a row written by hand in another form is still shown, and named in the error of the
// run it stops, as it is.
class StoredDate
{
public:
    StoredDate() = default;
    StoredDate(const QDate &date); // NOLINT: a date is what the editors store
    static StoredDate fromText(const QString &text);

    // Invalid when the text does not read as a date.
    QDate date() const;
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const StoredDate &, const StoredDate &) = default;

private:
    QString m_text;
};

// A time of day as schedules and packages store it: the text "hh:mm".
class StoredTime
{
public:
    StoredTime() = default;
    StoredTime(const QTime &time); // NOLINT: a time of day is what the editors store
    static StoredTime fromText(const QString &text);

    // Invalid when the text does not read as a time of day (hour 24, "25:99").
    QTime time() const;
    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    friend bool operator==(const StoredTime &, const StoredTime &) = default;

private:
    QString m_text;
};

// The yes/no columns: "T" or "F". Anything but "T" reads as no.
inline QString StoredFlag(bool yes)
{
    return yes ? QStringLiteral("T") : QStringLiteral("F");
}
inline bool ReadStoredFlag(const QString &text)
{
    return text == u"T";
}

} // namespace qb
