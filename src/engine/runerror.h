#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qb::engine {

// A failure raised by the schedule runs themselves (an unreadable stored date, a 21st report in
// a package), with the number and description the history rows and alerts carry.
class RunError : public std::exception
{
public:
    enum Number { SubscriptOutOfRange = 9, TypeMismatch = 13 };

    RunError(int number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
    {
    }
    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// The number and description of whatever error a pass caught, whichever layer raised it.
struct ErrorInfo
{
    qint64 number = 0;
    QString description;
};

ErrorInfo describeError(std::exception_ptr error);

} // namespace qb::engine
