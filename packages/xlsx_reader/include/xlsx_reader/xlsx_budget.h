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

/// What one read of a file of `fileBytes`, whose parts have inflated to `inflatedBytes` so far,
/// may hold at most, whatever the budget: the file and 16 times what it inflated to, and at
/// least 64 MB. Cells are made from inflated bytes, and an honest sheet holds at most a few
/// times its XML (a text twice its bytes as UTF-16, a value 16 bytes for a cell of at least
/// four, the list's room to grow), however well the file compressed it; a sheet that fills a
/// gigabyte of absent positions from a few hundred kilobytes of XML is a bomb, and ends as
/// "too large" there, within a second, instead of taking the machine's whole budget.
[[nodiscard]] qint64 xlsxHeldBound(qint64 fileBytes, qint64 inflatedBytes);
