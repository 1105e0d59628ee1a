#pragma once

#include "platform/platformerror.h"

#include <QString>

#include <exception>

class QSqlError;

namespace qb {

// An error of the program's own procedures: the number and the description that the error box
// and the history rows show (description " [" number "]").
class EngineError : public std::exception
{
public:
    // The database engine's unspecified error; every database failure carries it.
    static constexpr int Unspecified = static_cast<int>(0x80004005u);
    static constexpr int TypeMismatchNumber = 13;
    static constexpr int OverflowNumber = 6;
    static constexpr int FileNotFoundNumber = 53;
    static constexpr int PathFileAccessNumber = 75;

    EngineError(int number, QString description)
        : m_number(number), m_description(std::move(description)), m_what(m_description.toUtf8())
    {
    }
    explicit EngineError(const PlatformError &e) : EngineError(e.number(), e.description()) {}

    static EngineError fromSql(const QSqlError &error);
    static EngineError typeMismatch() { return {TypeMismatchNumber, QStringLiteral("Type mismatch")}; }
    static EngineError overflow() { return {OverflowNumber, QStringLiteral("Overflow")}; }

    int number() const { return m_number; }
    const QString &description() const { return m_description; }
    // description " [" number "]", as the boxes and alert mails write it.
    QString text() const { return m_description + QLatin1String(" [") + QString::number(m_number) + QLatin1Char(']'); }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace qb
