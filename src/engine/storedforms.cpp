/*
 * Keeps stored dates and times as text and turns them into typed values only on request, through
 * DueTest's readers.
 */
#include "engine/storedforms.h"

#include "engine/conversions.h"
#include "engine/duetest.h"

namespace qb {

// An invalid date is stored as the empty text, so isEmpty() tells that none was given.
StoredDate::StoredDate(const QDate &date) : m_text(date.isValid() ? FormatDate(date) : QString()) {}

StoredDate StoredDate::fromText(const QString &text)
{
    StoredDate stored;
    stored.m_text = text;
    return stored;
}

QDate StoredDate::date() const
{
    return DueTest::readDate(m_text);
}

// Seconds are dropped: 08:30:45 is stored as "08:30".
StoredTime::StoredTime(const QTime &time) : m_text(time.isValid() ? time.toString(QStringLiteral("hh:mm")) : QString())
{
}

StoredTime StoredTime::fromText(const QString &text)
{
    StoredTime stored;
    stored.m_text = text;
    return stored;
}

QTime StoredTime::time() const
{
    return DueTest::readTime(m_text);
}

} // namespace qb
