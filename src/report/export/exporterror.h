#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace qb::report {

// What an export raises when it cannot write its file or hand it on: a number and a description
// that the program shows as description " [" number "]".
class ExportError : public std::exception
{
public:
    enum Number {
        UnknownFormat = 3001,
        FolderMissing = 3002,
        CannotWrite = 3003,
        TooLarge = 3004,
        MailFailed = 3005,
        NoMailer = 3006,
    };

    ExportError(int number, QString description);

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

} // namespace qb::report
