/*
 * Puts a layer over SQLite's default file system that passes calls on to it but refuses writes
 * while a counter is above zero. SQLite picks its file system when a connection opens, so
 * install() has to come before that. Each file opened from then on carries a ShimFile, and the
 * functions here use it to reach the real file and call its own method. DiskFull objects only move
 * the shared counter, which is why they also affect files that are already open.
 */
#include "sqlite_access_test/failing_writes.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace sqlite_access_test {

namespace {

// A count rather than a flag, so that scopes may overlap: with two DiskFull objects alive it is 2,
// and ending one leaves 1, which still fails writes.
std::atomic<int> failing {0};
sqlite3_vfs *real = nullptr;
// SQLite keeps the pointer it is given at registration, so this must live as long as the process.
sqlite3_vfs shim {};
sqlite3_io_methods methods {};

/// Our part of an open file, with the real file system's part right behind it.
struct ShimFile
{
    // Has to stay the first member: SQLite knows the file by a pointer to this base, and realOf()
    // casts that pointer back to the whole ShimFile.
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<ShimFile *>(file)->real;
}

int shimClose(sqlite3_file *file)
{
    return realOf(file)->pMethods->xClose(realOf(file));
}

int shimRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), buffer, amount, offset);
}

int shimWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Checked on each write and before the real file is touched, so a refused write leaves no
    // partial data behind.
    if (failing.load() > 0)
        return SQLITE_FULL;
    return realOf(file)->pMethods->xWrite(realOf(file), buffer, amount, offset);
}

int shimTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    // Passed on even while writes fail, as is a sync; xWrite alone looks at the counter.
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int shimSync(sqlite3_file *file, int flags)
{
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int shimFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int shimLock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int shimUnlock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int shimCheckReservedLock(sqlite3_file *file, int *result)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), result);
}

int shimFileControl(sqlite3_file *file, int op, void *argument)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}

int shimSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int shimDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int shimShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **mapped)
{
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, mapped);
}

int shimShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return realOf(file)->pMethods->xShmLock(realOf(file), offset, n, flags);
}

void shimShmBarrier(sqlite3_file *file)
{
    realOf(file)->pMethods->xShmBarrier(realOf(file));
}

int shimShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int shimFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, pointer);
}

int shimUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, pointer);
}

int shimOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *own = reinterpret_cast<ShimFile *>(file);
    // SQLite allocates szOsFile bytes for the file, and the real part starts right after ours:
    // with 8-byte pointers ShimFile takes 16 bytes, so it begins at offset 16.
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    // The real file system gets itself as the first argument, not the shim, because its functions
    // may read their own data from it.
    const int rc = real->xOpen(real, name, own->real, flags, outFlags);
    // SQLite closes a file whose methods are set, also after a failed open: ours follow the
    // real ones.
    own->base.pMethods = own->real->pMethods ? &methods : nullptr;
    return rc;
}

int shimDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return real->xDelete(real, name, syncDir);
}

int shimAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return real->xAccess(real, name, flags, result);
}

int shimFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return real->xFullPathname(real, name, size, out);
}

void *shimDlOpen(sqlite3_vfs *, const char *name)
{
    return real->xDlOpen(real, name);
}

void shimDlError(sqlite3_vfs *, int size, char *message)
{
    real->xDlError(real, size, message);
}

void (*shimDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return real->xDlSym(real, handle, symbol);
}

void shimDlClose(sqlite3_vfs *, void *handle)
{
    real->xDlClose(real, handle);
}

int shimRandomness(sqlite3_vfs *, int size, char *out)
{
    return real->xRandomness(real, size, out);
}

int shimSleep(sqlite3_vfs *, int microseconds)
{
    return real->xSleep(real, microseconds);
}

int shimCurrentTime(sqlite3_vfs *, double *now)
{
    return real->xCurrentTime(real, now);
}

int shimGetLastError(sqlite3_vfs *, int size, char *out)
{
    // This entry may be null in a file system; 0 is returned then.
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

int shimCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return real->xCurrentTimeInt64(real, now);
}

} // namespace

void DiskFull::install()
{
    static std::once_flag once;
    // A second run would find the shim as the default and store it in `real`, and every forwarded
    // call would then call itself without end.
    std::call_once(once, [] {
        real = sqlite3_vfs_find(nullptr);
        // Version 3 tells SQLite that the shared memory and fetch entries are there to be called.
        methods = sqlite3_io_methods {3, shimClose, shimRead, shimWrite, shimTruncate, shimSync,
            shimFileSize, shimLock, shimUnlock, shimCheckReservedLock, shimFileControl,
            shimSectorSize, shimDeviceCharacteristics, shimShmMap, shimShmLock, shimShmBarrier,
            shimShmUnmap, shimFetch, shimUnfetch};
        // Version 2 is the one that adds xCurrentTimeInt64; the system call entries of version 3
        // stay unset.
        shim.iVersion = 2;
        shim.szOsFile = int(sizeof(ShimFile)) + real->szOsFile;
        shim.mxPathname = real->mxPathname;
        shim.zName = "orvane_disk_full";
        shim.xOpen = shimOpen;
        shim.xDelete = shimDelete;
        shim.xAccess = shimAccess;
        shim.xFullPathname = shimFullPathname;
        shim.xDlOpen = shimDlOpen;
        shim.xDlError = shimDlError;
        shim.xDlSym = shimDlSym;
        shim.xDlClose = shimDlClose;
        shim.xRandomness = shimRandomness;
        shim.xSleep = shimSleep;
        shim.xCurrentTime = shimCurrentTime;
        shim.xGetLastError = shimGetLastError;
        shim.xCurrentTimeInt64 = shimCurrentTimeInt64;
        // Comes last, since SQLite may use the table as soon as it is registered; the 1 makes it
        // the default.
        sqlite3_vfs_register(&shim, 1);
    });
}

DiskFull::DiskFull()
{
    install();
    failing.fetch_add(1);
}

DiskFull::~DiskFull()
{
    end();
}

void DiskFull::end()
{
    // The destructor calls this again after an explicit end(); without the check one object would
    // subtract twice and cancel the failure another one still wants.
    if (!_active)
        return;
    _active = false;
    failing.fetch_sub(1);
}

} // namespace sqlite_access_test
