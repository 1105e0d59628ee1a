#pragma once

#include <QString>

#include <exception>

namespace qb {

// Failures of the platform stand-ins, with the number and description the program prints.
class PlatformError : public std::exception
{
public:
    PlatformError(int number, QString description)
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

} // namespace qb
