/*
 * Keeps named values under key paths in one JSON file, and goes back to that file for each read
 * and write instead of caching it. Reads go through read(), which repeats readOnce() while it
 * reports a fault, and then through textIn(). Writes go through change(), which holds a lock file
 * while it reads, edits and replaces the whole document. Failed writes leave their reason in
 * m_error, while the checked reads throw.
 */
#include "platform/settingsstore.h"

#include "platform/platformerror.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

namespace qb {

namespace {
constexpr int LockWaitMs = 10000;
const QLatin1String FormatTag("quillbay-settings-1");

// The existing spelling of a name in obj that matches name without regard to letter case.
QString existingName(const QJsonObject &obj, const QString &name)
{
    // An empty result means no match, but it is also what an entry whose name is empty returns;
    // textIn has to tell the two apart.
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return QString();
}

// "line 3, column 14" of a byte offset, as a text editor counts them.
QString placeOf(const QByteArray &bytes, int offset)
{
    const QByteArray before = bytes.left(offset);
    const int line = int(before.count('\n')) + 1;
    const int column = qMax(1, int(before.size() - (before.lastIndexOf('\n') + 1)));
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}
} // namespace

SettingsStore::SettingsStore(QString filePath) : m_filePath(std::move(filePath)) {}

QString SettingsStore::normalKeyPath(const QString &keyPath)
{
    // Turning slashes round before the split lets "/A//B\" become "A\B". Letter case is kept here;
    // existingName ignores it when comparing.
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

SettingsStore::Contents SettingsStore::readOnce() const
{
    QFile file(m_filePath);
    // A missing file is no fault: it yields no keys, so the first write can create it.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("it cannot be opened (%1)").arg(file.errorString())};
    const QByteArray bytes = file.readAll();
    // A file being rewritten in place may be cut to nothing for a moment, so emptiness is a fault
    // that read() retries, not a store without settings.
    if (bytes.trimmed().isEmpty())
        return {{}, QStringLiteral("it is empty")};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {{}, QStringLiteral("%1 at %2").arg(error.errorString(), placeOf(bytes, error.offset))};
    if (!doc.isObject())
        return {{}, QStringLiteral("it holds no JSON object")};
    if (doc.object().value(QLatin1String("format")).toString() != FormatTag)
        return {{}, QStringLiteral("its \"format\" is not \"%1\"").arg(FormatTag)};
    const QJsonValue keys = doc.object().value(QLatin1String("keys"));
    // A missing "keys" passes, and toObject() below turns it into an empty object; one of another
    // type is a fault.
    if (!keys.isUndefined() && !keys.isObject())
        return {{}, QStringLiteral("its \"keys\" is not an object")};
    return {keys.toObject(), QString()};
}

SettingsStore::Contents SettingsStore::read() const
{
    // Someone rewriting the file in place leaves it half written for a moment; wait for it to
    // read whole rather than take a half for the whole. Short pauses, so that a file rewritten
    // again and again is still caught between two rewrites.
    QDeadlineTimer deadline(SettleMs);
    // The pauses run 1, 2, 4, 8 and then 16 ms. The deadline is looked at only after a reading, so
    // there is at least one, and a file with a lasting fault costs each caller about SettleMs.
    int pauseMs = 1;
    for (;;) {
        Contents contents = readOnce();
        if (contents.fault.isEmpty() || deadline.hasExpired())
            return contents;
        QThread::msleep(static_cast<unsigned long>(pauseMs));
        pauseMs = qMin(pauseMs * 2, 16);
    }
}

std::optional<QString> SettingsStore::textIn(const QJsonObject &keys, const QString &keyPath,
                                             const QString &valueName) const
{
    const QString key = existingName(keys, normalKeyPath(keyPath));
    if (key.isEmpty())
        return std::nullopt;
    const QJsonObject values = keys.value(key).toObject();
    const QString name = existingName(values, valueName);
    // An empty name counts as found only if the caller asked for the empty value name and the key
    // really holds one.
    if (name.isEmpty() && !(valueName.isEmpty() && values.contains(QString())))
        return std::nullopt;
    const QJsonValue value = values.value(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool SettingsStore::keyExists(const QString &keyPath) const
{
    // A file that does not read has no keys here, so the answer is false, as for a missing key.
    return !existingName(read().keys, normalKeyPath(keyPath)).isEmpty();
}

std::optional<QString> SettingsStore::readText(const QString &keyPath, const QString &valueName) const
{
    return textIn(read().keys, keyPath, valueName);
}

std::optional<QString> SettingsStore::readTextChecked(const QString &keyPath, const QString &valueName) const
{
    // The list holds one entry per name asked for, so first() has an entry even when the value is
    // missing.
    return readTextsChecked(keyPath, {valueName}).first();
}

QList<std::optional<QString>> SettingsStore::readTextsChecked(const QString &keyPath,
                                                              const QStringList &valueNames) const
{
    // One reading serves all the names, so the values belong to the same state of the file even if
    // another process writes meanwhile.
    const Contents contents = read();
    if (!contents.fault.isEmpty())
        throw PlatformError(
            UnreadableError,
            QStringLiteral("The settings file \"%1\" does not read: %2").arg(shown(m_filePath), contents.fault));
    QList<std::optional<QString>> texts;
    for (const QString &name : valueNames)
        texts << textIn(contents.keys, keyPath, name);
    return texts;
}

// Stores the reason and returns false, so that a caller can leave with "return failed(...)".
bool SettingsStore::failed(QString reason)
{
    m_error = std::move(reason);
    return false;
}

// Runs changeKeys on freshly read keys and stores the result, all under the lock. Each early
// return comes before the commit, so the old file stays in place.
template <class Change> bool SettingsStore::change(Change &&changeKeys)
{
    m_error.clear();
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return failed(
            QStringLiteral("The folder \"%1\" of the settings file cannot be made").arg(shown(info.absolutePath())));
    // The lock is a file of its own because the commit replaces the settings file. It is released
    // when lock goes out of scope, after the commit.
    QLockFile lock(m_filePath + QLatin1String(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(LockWaitMs)) {
        // LockFailedError means that another holder kept the lock for the whole wait; other errors
        // mean that the lock file could not be created.
        if (lock.error() == QLockFile::LockFailedError)
            return failed(QStringLiteral("The settings file \"%1\" is being written by another process: its lock "
                                         "\"%1.lock\" was not freed within %2 seconds")
                              .arg(shown(m_filePath))
                              .arg(LockWaitMs / 1000));
        return failed(QStringLiteral("The settings lock \"%1.lock\" cannot be made: the folder is not writable")
                          .arg(shown(m_filePath)));
    }

    // Must follow the locking: keys read earlier could lack a value another process has just
    // stored, and writing them back would lose it.
    Contents contents = read();
    if (!contents.fault.isEmpty())
        return failed(QStringLiteral("The settings file \"%1\" does not read: %2; it is left as it is")
                          .arg(shown(m_filePath), contents.fault));
    changeKeys(contents.keys);

    // The document is built anew from these two members, so nothing else at the top level is
    // carried over.
    QJsonObject doc;
    doc.insert(QLatin1String("format"), FormatTag);
    doc.insert(QLatin1String("keys"), contents.keys);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("The settings file \"%1\" cannot be written: %2")
                          .arg(shown(m_filePath), file.errorString()));
    file.write(QJsonDocument(doc).toJson(QJsonDocument::Indented));
    // commit() also reports an earlier failed write, which is why the result of write() is not
    // examined above.
    if (!file.commit())
        return failed(QStringLiteral("The settings file \"%1\" cannot be written: %2")
                          .arg(shown(m_filePath), file.errorString()));
    return true;
}

namespace {
// The key's object in keys, created when missing; returns its spelling.
QString ensureKey(QJsonObject &keys, const QString &keyPath)
{
    // If "Software\App" exists, asking for "software/app" returns "Software\App", so no second key
    // differing only in case arises.
    const QString normal = SettingsStore::normalKeyPath(keyPath);
    QString key = existingName(keys, normal);
    if (key.isEmpty()) {
        key = normal;
        keys.insert(key, QJsonObject());
    }
    return key;
}

void setValue(QJsonObject &keys, const QString &keyPath, const QString &valueName, const QJsonValue &value)
{
    const QString key = ensureKey(keys, keyPath);
    // toObject() gives a copy, so the changed values must be inserted under the key again below.
    // An entry that was not an object is replaced by one.
    QJsonObject values = keys.value(key).toObject();
    const QString existing = existingName(values, valueName);
    values.insert(existing.isEmpty() ? valueName : existing, value);
    keys.insert(key, values);
}
} // namespace

bool SettingsStore::createKey(const QString &keyPath)
{
    // A path such as "\\" normalises to nothing. It is refused before change(), so neither folder
    // nor lock file is made for it.
    if (normalKeyPath(keyPath).isEmpty())
        return failed(QStringLiteral("A settings key needs a name"));
    return change([&](QJsonObject &keys) { ensureKey(keys, keyPath); });
}

bool SettingsStore::writeText(const QString &keyPath, const QString &valueName, const QString &value)
{
    return writeTexts(keyPath, {{valueName, value}});
}

bool SettingsStore::writeTexts(const QString &keyPath, const QList<std::pair<QString, QString>> &values)
{
    if (normalKeyPath(keyPath).isEmpty())
        return failed(QStringLiteral("A settings key needs a name"));
    // The values are set in order within one change, so if two names differ only in case, the
    // later value wins.
    return change([&](QJsonObject &keys) {
        for (const auto &[name, value] : values)
            setValue(keys, keyPath, name, value);
    });
}

bool SettingsStore::writeNumber(const QString &keyPath, const QString &valueName, qint64 value)
{
    if (normalKeyPath(keyPath).isEmpty())
        return failed(QStringLiteral("A settings key needs a name"));
    // JSON numbers are held as doubles here, which are exact for whole numbers up to 2^53 in size.
    // readText gives nothing for such a value, as it is not text.
    return change([&](QJsonObject &keys) { setValue(keys, keyPath, valueName, static_cast<double>(value)); });
}

} // namespace qb
