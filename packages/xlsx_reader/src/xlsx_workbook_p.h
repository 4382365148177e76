#pragma once

#include "xlsx_reader/xlsx_workbook.h"
#include "xlsx_values_p.h"
#include "xlsx_zip_p.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

struct XlsxWorkbook::Data
{
    struct Sheet
    {
        QString name;
        std::string part; // the zip entry; empty when the relationship does not resolve
        QString reference; // what the workbook names, for the message when the part is missing
    };

    QByteArray bytes;
    XlsxLimits limits;
    std::vector<Sheet> sheets;
    std::vector<QString> sharedStrings;
    std::vector<xlsx_detail::NumberKind> styleKinds; // by cell format index (a cell's s=)
    bool date1904 = false;

    // Opened once: reading its directory costs time in proportion to its entries, and a
    // workbook may name thousands of sheets. A read that finds it in use by another thread
    // opens a view of its own instead of waiting.
    std::optional<xlsx_detail::ZipArchive> archive;
    mutable std::mutex archiveMutex;

    // What the open workbook holds for as long as it lives (the file, the shared strings);
    // every read counts it toward heldBound().
    qint64 heldBytes = 0;

    // Both bounds hold for the workbook as a whole, across open() and every readSheet().
    mutable std::atomic<qint64> bytesRead {0};
    mutable std::atomic<qint64> cellsRead {0};
    // The most bytesRead has been, which a part read again does not lower.
    mutable std::atomic<qint64> mostInflated {0};

    /// What a part inflates against: the workbook's bound on inflated bytes.
    [[nodiscard]] xlsx_detail::ByteBudget inflateBudget() const
    {
        return {&bytesRead, limits.maxDecompressedBytes, &mostInflated};
    }
    /// What the read may hold now: the budget, lowered to what the bytes inflated so far can
    /// honestly need (xlsxHeldBound). A cell is made only from bytes already inflated, so the
    /// bound has grown with them by then.
    [[nodiscard]] qint64 heldBound() const
    {
        return std::min(limits.maxHeldBytes,
            xlsxHeldBound(bytes.size(), mostInflated.load(std::memory_order_relaxed)));
    }
};

namespace xlsx_detail {

/// The heap memory of a text of `length` UTF-16 units made on its own: the allocation's
/// header and the allocator's own overhead, roughly.
[[nodiscard]] inline qint64 textHeapBytes(qsizetype length)
{
    return length == 0 ? 0 : 32 + 2 * qint64(length);
}

/// The error of a read that would hold more than `limit` bytes.
[[nodiscard]] QString tooLargeError(qint64 limit);

} // namespace xlsx_detail
