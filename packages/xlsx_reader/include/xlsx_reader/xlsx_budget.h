#pragma once

#include <QtGlobal>

/// The machine's physical memory in bytes, or 0 when the system does not tell.
[[nodiscard]] qint64 physicalMemoryBytes();

/// The memory one read may hold by default on a machine with `physicalBytes` of physical
/// memory: a quarter of it, so that a workbook of the format's full row range reads on any
/// machine that can hold its values, while a read never takes the memory the rest of the
/// system needs. Never less than 192 MB (what reading needed before it scaled) unless that is
/// more than half the machine; 1 GB when the size is not known.
[[nodiscard]] qint64 xlsxMemoryBudget(qint64 physicalBytes);

/// xlsxMemoryBudget() of this machine, asked of the system once.
[[nodiscard]] qint64 xlsxMemoryBudget();

/// What one read of a file of `fileBytes` may hold at most, whatever the budget: 64 times the
/// file, and at least 64 MB. Real workbooks hold 9 to 25 times their file (a sheet of one
/// repeated number is the most, its list of values counted with room to grow); a few hundred
/// kilobytes that claim gigabytes are a bomb, and end as "too large" there, within a second,
/// instead of taking the machine's whole budget.
[[nodiscard]] qint64 xlsxHeldBoundOfFile(qint64 fileBytes);
