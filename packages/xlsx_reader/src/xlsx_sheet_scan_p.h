#pragma once

#include "xlsx_workbook_p.h"

#include <optional>

namespace xlsx_detail {

class ZipPartReader;

/// Reads sheet `index` from `part` on the calling thread. Rows up to `skipThrough` are read and
/// checked as any other but not handed to the visitor (they were handed on already).
[[nodiscard]] std::optional<QString> readSheetSerially(const XlsxWorkbook::Data &data, int index,
    ZipPartReader &part, XlsxRowVisitor &visitor, int lastSheetRow, int skipThrough = -1);

/// Reads sheet `index` with several threads scanning its chunks (XlsxLimits::scanThreads),
/// when the sheet lends itself to it; nothing when it does not, and the caller reads it on one
/// thread. Whatever the chunks meet that is not plain rows (an error, a sheet cut where no row
/// begins) is read again on one thread from the sheet's start, so the answer is always that
/// read's.
[[nodiscard]] std::optional<std::optional<QString>> readSheetInChunks(
    const XlsxWorkbook::Data &data, int index, const ZipArchive &archive, zip_uint64_t part,
    XlsxRowVisitor &visitor);

/// The threads a read of one sheet scans with: XlsxLimits::scanThreads, or one fewer than the
/// cores this process may run on; 1 means the calling thread alone.
[[nodiscard]] int scanThreadsFor(const XlsxLimits &limits);

} // namespace xlsx_detail
