#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qb {

// The program's settings: one file of keys (full key paths such as
// "HKEY_LOCAL_MACHINE\Software\Marrowfield\Quillbay") holding named values. Key paths and value
// names match without regard to letter case. A value is text, or of another type (a number, or
// anything else another tool wrote), which text reads do not see.
//
// Two processes (editor and scheduler) write the same file: every write takes a lock file,
// reads the file again, changes its one value and replaces the file in one rename, so neither
// loses the other's values and a reader never sees half a file.
class SettingsStore
{
public:
    explicit SettingsStore(QString filePath);

    const QString &filePath() const { return m_filePath; }

    bool keyExists(const QString &keyPath) const;
    // The text of the value; nothing when the key or the value is missing or not text.
    std::optional<QString> readText(const QString &keyPath, const QString &valueName) const;

    // Each returns false when the change could not be stored.
    bool createKey(const QString &keyPath);
    bool writeText(const QString &keyPath, const QString &valueName, const QString &value);
    bool writeNumber(const QString &keyPath, const QString &valueName, qint64 value);

    // Key paths written with backslashes, without empty parts: "A\\B\\" and "a\b" name one key.
    static QString normalKeyPath(const QString &keyPath);

private:
    template <class Change> bool change(Change &&changeKeys);
    QJsonObject readKeys(bool *damaged) const;

    QString m_filePath;
};

} // namespace qb
