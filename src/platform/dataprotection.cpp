/*
 * Encrypts short texts with libsodium's secret box under a key kept in a file of the user's
 * configuration folder. protect() and unprotect() start the library, read the key from disk for
 * each call and wipe that copy after use. The first call that needs a key creates the file.
 * Failures leave through fail() as a PlatformError with one number, so just the text tells them
 * apart.
 */
#include "platform/dataprotection.h"

#include "platform/platformerror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qb {

namespace {

QString keyFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) ? xdg : QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/quillbay");
}

[[noreturn]] void fail(const QString &what)
{
    throw PlatformError(DataProtection::BadDataError, what);
}

void ensureSodium()
{
    // sodium_init() gives 1 when the library is already running, so repeated calls are fine and
    // only a negative result is an error.
    if (sodium_init() < 0)
        fail(QStringLiteral("The data protection library could not be started."));
}

// write() may take fewer bytes than asked, so the loop moves on by what was taken. An interrupted
// call is repeated; a result of 0 counts as failure, or the loop could run for ever.
bool writeAll(int fd, const unsigned char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the key file when there is none. The new key is written to a private temporary file and
// renamed into place, so two processes starting together end up with the same single key.
void createKeyFile(const QString &path)
{
    const QString folder = keyFolder();
    // The result is not looked at: without the folder, the open below fails and reports it.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);

    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    // The process number keeps two starting processes out of each other's temporary file, and the
    // shared folder keeps the rename within one file system.
    const QByteArray temp = QFile::encodeName(path + QLatin1String(".new-") + QString::number(::getpid()));
    // Mode 0600 applies from creation, so the key is at no moment readable by others; O_TRUNC
    // clears what an ended process with the same number left.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(QStringLiteral("The data protection key file %1 could not be created.").arg(path));
    // Synced before the rename, so that a crash cannot leave the final name on an empty or partial
    // key.
    const bool written = writeAll(fd, key, sizeof key) && ::fsync(fd) == 0;
    ::close(fd);
    // Wiped before any of the failure exits below.
    sodium_memzero(key, sizeof key);
    // QFile::rename never replaces an existing file, so of two processes the first one's key stays.
    if (written && !QFile::rename(QFile::decodeName(temp), path) && !QFile::exists(path)) {
        ::unlink(temp.constData());
        fail(QStringLiteral("The data protection key file %1 could not be created.").arg(path));
    }
    ::unlink(temp.constData());
    if (!written)
        fail(QStringLiteral("The data protection key file %1 could not be written.").arg(path));
}

QByteArray readKey()
{
    const QString path = DataProtection::keyFilePath();
    // The key is read back from the file even just after its creation: a process that lost the
    // race must use the winner's key, not its own.
    if (!QFile::exists(path))
        createKeyFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The data protection key file %1 could not be read.").arg(path));
    QByteArray key = file.readAll();
    // libsodium reads a fixed number of bytes from the key pointer, so a shorter file would make
    // it read past the buffer.
    if (key.size() != static_cast<int>(crypto_secretbox_KEYBYTES))
        fail(QStringLiteral("The data protection key file %1 is damaged.").arg(path));
    return key;
}

} // namespace

QString DataProtection::keyFilePath() { return keyFolder() + QLatin1String("/protection.key"); }

bool DataProtection::isProtected(const QString &text) { return text.startsWith(Marker); }

QString DataProtection::protect(const QString &clearText)
{
    ensureSodium();
    QByteArray key = readKey();
    const QByteArray message = clearText.toUtf8();
    // Laid out as nonce, then authentication tag and encrypted text. A 10-byte password takes 24 +
    // 16 + 10 = 50 bytes, or 68 characters of base64 after the marker.
    QByteArray box(static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A new random nonce for each call, which the secret box needs under a lasting key; the same
    // password thus gives a different text each time. It is stored in the clear because opening
    // needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          static_cast<unsigned long long>(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    return Marker + QString::fromLatin1(box.toBase64());
}

QString DataProtection::unprotect(const QString &storedText)
{
    if (!isProtected(storedText))
        return storedText;
    ensureSodium();
    const QByteArray box = QByteArray::fromBase64(storedText.mid(Marker.size()).toLatin1());
    const int overhead = static_cast<int>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Exactly 40 bytes is a protected empty text. Anything shorter would give the message buffer
    // below a negative size.
    if (box.size() < overhead)
        fail(QStringLiteral("A protected password is damaged and cannot be read."));
    QByteArray key = readKey();
    QByteArray message(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The length passed includes the tag but not the nonce: of 50 bytes, 26 go in and 10 come out.
    // The result is nonzero when the tag does not fit, through another key or a changed text.
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
        static_cast<unsigned long long>(box.size() - static_cast<int>(crypto_secretbox_NONCEBYTES)), nonce,
        reinterpret_cast<const unsigned char *>(key.constData()));
    // Comes before the check because fail() throws and would skip it.
    sodium_memzero(key.data(), static_cast<size_t>(key.size()));
    if (opened != 0)
        fail(QStringLiteral("A protected password cannot be read with this user's key."));
    return QString::fromUtf8(message);
}

} // namespace qb
