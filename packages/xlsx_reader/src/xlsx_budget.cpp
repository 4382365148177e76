/*
 * Works out byte limits for one read, from the machine's memory or from the file's own size. The
 * budget without an argument feeds the system's figure to the one with an argument and keeps the
 * result for the process. Products that could pass the qint64 range are tested by division first
 * and end at INT64_MAX.
 */
#include "xlsx_reader/xlsx_budget.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace {

constexpr qint64 kMegabyte = qint64(1) << 20;
constexpr qint64 kFloor = 192 * kMegabyte;
constexpr qint64 kHeldFloorOfFile = 64 * kMegabyte;
constexpr qint64 kUnknownMachine = 1024 * kMegabyte;
constexpr qint64 kHeldPerInflatedByte = 16;

} // namespace

qint64 physicalMemoryBytes()
{
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status {};
    // The call fails unless the structure's size is set beforehand.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return qint64(std::min<DWORDLONG>(status.ullTotalPhys, DWORDLONG(INT64_MAX)));
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    if (pages > INT64_MAX / pageSize)
        return INT64_MAX;
    return qint64(pages) * qint64(pageSize);
#endif
}

qint64 xlsxMemoryBudget(qint64 physicalBytes)
{
    if (physicalBytes <= 0)
        return kUnknownMachine;
    // 16 GB gives 4 GB, 512 MB gives the 192 MB floor, and 256 MB gives 128 MB, half the machine.
    return std::max(physicalBytes / 4, std::min(kFloor, physicalBytes / 2));
}

qint64 xlsxMemoryBudget()
{
    static const qint64 budget = xlsxMemoryBudget(physicalMemoryBytes());
    return budget;
}

qint64 xlsxHeldBound(qint64 fileBytes, qint64 inflatedBytes)
{
    fileBytes = std::max<qint64>(fileBytes, 0);
    inflatedBytes = std::max<qint64>(inflatedBytes, 0);
    if (inflatedBytes > (INT64_MAX - fileBytes) / kHeldPerInflatedByte)
        return INT64_MAX;
    // A 1 MB file inflated to 10 MB may hold 161 MB; inflated to 2 MB, 33 MB is raised to 64 MB.
    return std::max(kHeldFloorOfFile, fileBytes + kHeldPerInflatedByte * inflatedBytes);
}
