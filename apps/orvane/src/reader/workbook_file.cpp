#include "reader/workbook_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

/// What identifies one version of an open file; a change of any of it between the start and
/// the end of the read means the bytes may come from two versions.
struct Version
{
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds (Unix) or milliseconds since the epoch
    quint64 identity = 0;
    bool operator==(const Version &) const = default;
};

Result<QByteArray> failure(const QString &path, const QString &reason)
{
    return Result<QByteArray>::failure(u"\""_s + path + u"\" cannot be read: "_s + reason);
}

#ifdef Q_OS_UNIX
QString notAFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"it is a folder, not a file"_s;
    if (S_ISFIFO(mode) || S_ISSOCK(mode))
        return u"it is a pipe, not a file"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"it is a device, not a file"_s;
    return u"it is not a file"_s;
}

Version versionOf(const struct stat &info)
{
    return {qint64(info.st_size),
        qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec, quint64(info.st_ino)};
}
#endif

} // namespace

Result<QByteArray> readWorkbookFile(
    const QString &path, qint64 maxBytes, const std::function<void()> &whileOpen)
{
    QFile input;
#ifdef Q_OS_UNIX
    // Opened without waiting: opening a pipe for reading otherwise waits for a writer, and the
    // kind of file can only be trusted once it is open (a check of the name beforehand could be
    // answered by another file than the one opened).
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Result<QByteArray>::failure(
            u"cannot open \""_s + path + u"\": "_s + qt_error_string(errno));
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        const QString reason = qt_error_string(errno);
        ::close(fd);
        return failure(path, reason);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(path, notAFile(info.st_mode));
    }
    if (!input.open(
            fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return failure(path, input.errorString());
    }
    const auto version = [&input]() -> std::optional<Version> {
        struct stat now = {};
        if (::fstat(input.handle(), &now) != 0)
            return std::nullopt;
        return versionOf(now);
    };
#else
    // Devices and pipes have names of their own here (NUL, \\.\pipe\...), none of them a file.
    input.setFileName(path);
    if (!QFileInfo(path).isFile() && QFileInfo::exists(path))
        return failure(path, u"it is not a file"_s);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Result<QByteArray>::failure(
            u"cannot open \""_s + path + u"\": "_s + input.errorString());
    const auto version = [&input, &path]() -> std::optional<Version> {
        const QFileInfo info(path);
        return Version {input.size(), info.lastModified().toMSecsSinceEpoch(), 0};
    };
#endif

    const std::optional<Version> before = version();
    if (!before)
        return failure(path, u"its size cannot be known"_s);
    if (before->size > maxBytes)
        return Result<QByteArray>::failure(u"\""_s + path + u"\" is too large to import ("_s
            + QString::number(before->size >> 20) + u" MB)"_s);
    if (whileOpen)
        whileOpen();

    // One byte more than the size said, to see a file that grew; never more than the budget.
    QByteArray bytes(before->size + 1, Qt::Uninitialized);
    qint64 total = 0;
    while (total < bytes.size()) {
        const qint64 count = input.read(bytes.data() + total, bytes.size() - total);
        if (count < 0)
            return failure(path, input.errorString());
        if (count == 0)
            break;
        total += count;
    }
    const std::optional<Version> after = version();
    if (total != before->size || !after || *after != *before)
        return failure(path, u"the file changed while it was read"_s);
    bytes.truncate(total);
    return bytes;
}
