#pragma once

#include <QString>

#include <array>

/// The kinds of reader a controller can ask for; both read with the spreadsheet worker.
enum class WorkerTypes { json, excel };

inline constexpr std::array<const char16_t *, 2> kWorkerTypesNames = {u"json", u"excel"};

[[nodiscard]] inline QString workerTypeName(WorkerTypes type)
{
    return QString::fromUtf16(kWorkerTypesNames[static_cast<size_t>(type)]);
}

/// "WorkerTypes.excel".
[[nodiscard]] inline QString toString(WorkerTypes type)
{
    return u"WorkerTypes." + workerTypeName(type);
}
