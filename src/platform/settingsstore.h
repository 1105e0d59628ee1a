#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace qb {

// The program's settings: one file of keys (full key paths such as
// "HKEY_LOCAL_MACHINE\Software\Marrowfield\Quillbay") holding named values. Key paths and value
// names match without regard to letter case. A value is text, or of another type (a number, or
// anything else another tool wrote), which text reads do not see.
//
// Two processes (editor and scheduler) write the same file: every write takes a lock file,
// reads the file again, changes its values and replaces the file in one rename, so neither
// loses the other's values and a reader never sees half a file of ours. A file that someone
// rewrites in place can still be caught half written: a read that finds the file unreadable
// tries again for a short while before it gives up.
//
// A file that exists but does not read is never taken for "no settings": the checked read
// raises an error naming the file and the place of the fault, and no write replaces it.
class SettingsStore
{
public:
    // The number of the error raised when the file exists but does not read.
    static constexpr int UnreadableError = static_cast<int>(0x800703F1u);
    // How long a read waits for a file caught half written to read whole.
    static constexpr int SettleMs = 1000;

    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return m_filePath; }

    bool keyExists(const QString &keyPath) const;
    // The text of the value; nothing when the key or the value is missing or not text, and
    // nothing when the file does not read.
    std::optional<QString> readText(const QString &keyPath, const QString &valueName) const;
    // The same, but a file that exists and does not read raises PlatformError(UnreadableError)
    // that names the file and the fault.
    std::optional<QString> readTextChecked(const QString &keyPath, const QString &valueName) const;
    // Several values of one key from one reading of the file, checked the same way; a value that
    // is missing or not text is nothing.
    QList<std::optional<QString>> readTextsChecked(const QString &keyPath, const QStringList &valueNames) const;

    // Each returns false when the change could not be stored; errorString() then says why. A
    // file that does not read is left as it is and nothing is written.
    bool createKey(const QString &keyPath);
    bool writeText(const QString &keyPath, const QString &valueName, const QString &value);
    bool writeNumber(const QString &keyPath, const QString &valueName, qint64 value);
    // Several values of one key in one write: all of them are stored, or none.
    bool writeTexts(const QString &keyPath, const QList<std::pair<QString, QString>> &values);
    const QString &errorString() const { return m_error; }

    // Key paths written with backslashes, without empty parts: "A\\B\\" and "a\b" name one key.
    static QString normalKeyPath(const QString &keyPath);

private:
    struct Contents
    {
        QJsonObject keys;
        QString fault; // empty when the file read, or is missing
    };
    Contents readOnce() const;
    Contents read() const;
    std::optional<QString> textIn(const QJsonObject &keys, const QString &keyPath, const QString &valueName) const;
    template <class Change> bool change(Change &&changeKeys);
    bool failed(QString reason);

    QString m_filePath;
    QString m_error;
};

} // namespace qb
