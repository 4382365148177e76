#pragma once

#include "reader/imported_value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

/// Decodes a whole .xlsx file's bytes into imported values, appended to `values`: the header
/// row of every sheet (`headers`), or every row of every sheet, each sheet's header row (as
/// header values) before its data rows. Every position of a row from 0 to its last present
/// cell is one value; absent positions have the text "". Every row is read either way, so a
/// workbook with a row that cannot be read fails for its headers too. `sheetNames`, when
/// given, receives the sheets' names in workbook order.
///
/// Yields the reason in words when the workbook cannot be read ("truncated", "too large: ..."),
/// "cancelled" once `cancelled` is set, or nothing on success. The values and their texts
/// count toward the read's memory budget, and an allocation that fails ends the read with
/// "out of memory" instead of escaping. `values` may hold part of the answer after a failure.
/// `maxHeldBytes` replaces the budget (tests).
[[nodiscard]] std::optional<QString> decodeWorkbook(const QByteArray &bytes, bool headers,
    ImportedValues &values, const std::atomic_bool &cancelled,
    std::optional<qint64> maxHeldBytes = {}, QStringList *sheetNames = nullptr);

/// The memory one read may hold, which is also the largest file the reader takes (the file's
/// bytes are held for the whole read): the deployment's "deployment/workbookMemoryLimitMegabytes"
/// when it is set, at most the machine's physical memory; otherwise the reader's share of the
/// machine. Asked anew for each read, so a changed setting counts from the next file.
[[nodiscard]] qint64 workbookMemoryBudget();
