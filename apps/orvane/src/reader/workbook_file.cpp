#include "reader/workbook_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <QDir>

#include <qt_windows.h>

#include <fcntl.h>
#include <io.h>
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
    qint64 modified = 0; // nanoseconds (Unix) or 100-nanosecond steps (Windows)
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

#ifdef Q_OS_WIN
QString systemErrorText()
{
    return qt_error_string(int(GetLastError()));
}

/// What an open handle is, when it is not a file that can be read.
std::optional<QString> notAFile(HANDLE handle)
{
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_CHAR:
        return u"it is a device, not a file"_s;
    case FILE_TYPE_PIPE:
        return u"it is a pipe, not a file"_s;
    default:
        return u"it is not a file"_s;
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileInformationByHandle(handle, &info)
        && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return u"it is a folder, not a file"_s;
    return std::nullopt;
}

std::optional<Version> versionOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!GetFileInformationByHandle(handle, &info))
        return std::nullopt;
    const auto join = [](DWORD high, DWORD low) { return (quint64(high) << 32) | quint64(low); };
    return Version {qint64(join(info.nFileSizeHigh, info.nFileSizeLow)),
        qint64(join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)),
        join(info.nFileIndexHigh, info.nFileIndexLow) ^ (quint64(info.dwVolumeSerialNumber) << 32)};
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
#elif defined(Q_OS_WIN)
    // Opened first and looked at through the handle, so what is checked is what is read: a
    // folder opens too (with the backup flag), a device (NUL, COM1) or a pipe (\\.\pipe\...)
    // opens as what it is. Others may go on writing the file; a change is told at the end.
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Result<QByteArray>::failure(
            u"cannot open \""_s + path + u"\": "_s + systemErrorText());
    if (const std::optional<QString> what = notAFile(handle)) {
        CloseHandle(handle);
        return failure(path, *what);
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return failure(path, u"the system gave no descriptor for it"_s);
    }
    if (!input.open(
            fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return failure(path, input.errorString());
    }
    const auto version = [handle]() { return versionOf(handle); };
#else
    input.setFileName(path);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Result<QByteArray>::failure(
            u"cannot open \""_s + path + u"\": "_s + input.errorString());
    const auto version = [&input]() -> std::optional<Version> {
        return Version {input.size(), 0, 0};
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
