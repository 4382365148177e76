#include "protected_value_p.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <optional>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
// windows.h first: the others need its types.
#include <windows.h>

#include <wincrypt.h>

#include <dpapi.h>
#else
#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView kVersionPrefix("v1:");

/// The protected bytes of a stored form, or nothing when it is not one of ours.
std::optional<QByteArray> decodeStored(const QString &stored)
{
    if (!stored.startsWith(kVersionPrefix))
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(kVersionPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QString encodeStored(const QByteArray &bytes)
{
    return kVersionPrefix + QString::fromLatin1(bytes.toBase64());
}

#ifdef Q_OS_WIN

// DPAPI ties the blob to the Windows user; the key file is not used here.

DATA_BLOB blobOf(const QByteArray &bytes)
{
    DATA_BLOB blob;
    blob.cbData = DWORD(bytes.size());
    blob.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData()));
    return blob;
}

QString lastErrorText()
{
    return u"system error "_s + QString::number(qulonglong(GetLastError()));
}

#else

constexpr qsizetype kKeySize = crypto_secretbox_KEYBYTES;
static_assert(kKeySize == 32);

bool sodiumReady()
{
    // sodium_init is safe to repeat, but once is enough; a negative result means no usable
    // random source, so nothing can be protected.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

/// The key of the key file; wiped when it goes.
class SecretKey
{
public:
    SecretKey() = default;
    ~SecretKey() { sodium_memzero(_bytes.data(), _bytes.size()); }
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;

    unsigned char *data() { return _bytes.data(); }
    [[nodiscard]] const unsigned char *data() const { return _bytes.data(); }

private:
    std::array<unsigned char, kKeySize> _bytes {};
};

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool readExactly(int fd, unsigned char *into, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, into + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeExactly(int fd, const unsigned char *from, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, from + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

/// Nothing when the key file does not exist; an error when it exists but is not a regular file
/// of the current user that only the owner may read or write, of exactly the key's size.
/// Anyone who could read it could read the secrets, and anyone who could write it could make
/// us store new secrets under a key of theirs, so such a file is never used.
Result<bool> loadKey(const QString &path, SecretKey &key)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return false;
        return Result<bool>::failure(
            u"the key file "_s + path + u" cannot be opened: "_s + errnoText(errno));
    }
    struct stat info
    {
    };
    QString problem;
    if (::fstat(fd, &info) != 0)
        problem = u"cannot be examined: "_s + errnoText(errno);
    else if (!S_ISREG(info.st_mode))
        problem = u"is not a regular file"_s;
    else if (info.st_uid != ::geteuid())
        problem = u"belongs to another user"_s;
    else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        problem = u"is not owner-only (mode "_s + QString::number(info.st_mode & 07777, 8) + u")"_s;
    else if (info.st_size != kKeySize)
        problem = u"has the wrong size"_s;
    else if (!readExactly(fd, key.data(), kKeySize))
        problem = u"cannot be read"_s;
    ::close(fd);
    if (!problem.isEmpty())
        return Result<bool>::failure(u"the key file "_s + path + u' ' + problem);
    return true;
}

/// Makes a new key file, owner-only from its first byte on. Another process may make it at the
/// same moment; then its key is used.
Result<bool> createKey(const QString &path, SecretKey &key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(
        native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            auto loaded = loadKey(path, key);
            if (loaded && !loaded.value())
                return Result<bool>::failure(u"the key file "_s + path + u" vanished"_s);
            return loaded;
        }
        return Result<bool>::failure(
            u"the key file "_s + path + u" cannot be created: "_s + errnoText(errno));
    }
    randombytes_buf(key.data(), kKeySize);
    const bool written = writeExactly(fd, key.data(), kKeySize) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        // A short key file would refuse every later use; take it away so the next write can
        // start afresh.
        ::unlink(native.constData());
        return Result<bool>::failure(
            u"the key file "_s + path + u" cannot be written: "_s + errnoText(writeError));
    }
    return true;
}

#endif

} // namespace

Result<QString> protected_value::protect(const QString &clear, const QString &keyFilePath)
{
    QByteArray plain = clear.toUtf8();
#ifdef Q_OS_WIN
    Q_UNUSED(keyFilePath);
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out {};
    const BOOL ok = CryptProtectData(
        &in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out);
    SecureZeroMemory(plain.data(), SIZE_T(plain.size()));
    if (!ok)
        return Result<QString>::failure(
            u"the system cannot protect the value: "_s + lastErrorText());
    const QByteArray protectedBytes(
        reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    LocalFree(out.pbData);
    return encodeStored(protectedBytes);
#else
    if (!sodiumReady())
        return Result<QString>::failure(u"the cipher library cannot be started"_s);
    SecretKey key;
    auto loaded = loadKey(keyFilePath, key);
    if (loaded && !loaded.value())
        loaded = createKey(keyFilePath, key);
    if (!loaded) {
        sodium_memzero(plain.data(), size_t(plain.size()));
        return Result<QString>::failure(loaded.error());
    }
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(plain.constData()), quint64(plain.size()), nonce,
        key.data());
    sodium_memzero(plain.data(), size_t(plain.size()));
    return encodeStored(box);
#endif
}

Result<QString> protected_value::unprotect(const QString &stored, const QString &keyFilePath)
{
    const auto bytes = decodeStored(stored);
    if (!bytes)
        return Result<QString>::failure(u"the stored form is not recognised"_s);
#ifdef Q_OS_WIN
    Q_UNUSED(keyFilePath);
    DATA_BLOB in = blobOf(*bytes);
    DATA_BLOB out {};
    if (!CryptUnprotectData(
            &in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return Result<QString>::failure(
            u"the system cannot unprotect the value: "_s + lastErrorText());
    const QString clear
        = QString::fromUtf8(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return clear;
#else
    if (!sodiumReady())
        return Result<QString>::failure(u"the cipher library cannot be started"_s);
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (bytes->size() < overhead)
        return Result<QString>::failure(u"the stored form is too short"_s);
    SecretKey key;
    const auto loaded = loadKey(keyFilePath, key);
    if (!loaded)
        return Result<QString>::failure(loaded.error());
    if (!loaded.value())
        return Result<QString>::failure(u"the key file "_s + keyFilePath + u" does not exist"_s);
    const auto *nonce = reinterpret_cast<const unsigned char *>(bytes->constData());
    QByteArray plain(bytes->size() - overhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
            nonce + crypto_secretbox_NONCEBYTES,
            quint64(bytes->size() - crypto_secretbox_NONCEBYTES), nonce, key.data())
        != 0)
        return Result<QString>::failure(u"the value was altered or protected with another key"_s);
    const QString clear = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return clear;
#endif
}
