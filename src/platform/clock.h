#pragma once

#include <QDateTime>

namespace qb {

// The present moment as the program sees it; tests fix it to chosen moments.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The machine's local time. Reading it costs little: the local time's offset from UTC is looked
// up (a look at the time-zone file) once for each second of time, not for each reading, since a
// time zone's offset changes only on whole seconds. The moments carry that offset.
class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
};

// Stands still at the moment it is given until a test moves it.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDateTime moment = QDateTime::currentDateTime()) : m_moment(std::move(moment)) {}
    QDateTime now() const override { return m_moment; }
    void set(const QDateTime &moment) { m_moment = moment; }
    void advanceSeconds(qint64 seconds) { m_moment = m_moment.addSecs(seconds); }

private:
    QDateTime m_moment;
};

} // namespace qb
