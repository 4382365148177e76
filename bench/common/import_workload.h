#pragma once

// The import workload the import benchmarks share: a workbook of groups spread over the sheet
// with the raw texts of entities as users type them (exact names, ids, a few words, texts that
// match nothing), and an application data model holding the locations and items they name.

#include <qor_interfaces/app_data_model_interface.h>

#include <QString>
#include <QStringList>

namespace import_workload {

inline constexpr int groups = 10'000;
inline constexpr int distinctValues = 2'000;
inline constexpr int relations = 2'500;
inline constexpr int locationsPerRelation = 4; // 10,000 locations
inline constexpr int items = 10'000;

/// The twelve column headers, in sheet order; "From" and "To" hold locations, "Item" items.
[[nodiscard]] const QStringList &header();

[[nodiscard]] QString locationName(int n);
[[nodiscard]] QString itemName(int n);
/// The n-th raw text of an item column or of a location column.
[[nodiscard]] QString rawEntityText(bool item, int n);

/// Writes `rows` data rows under the header into one sheet, with libxlsxwriter's constant
/// memory mode and its scratch files in `scratch`.
[[nodiscard]] bool writeWorkbook(const QString &path, const QString &scratch, int rows);

/// An application data model whose data the benchmark sets; loading does nothing.
class BenchAppData final : public AppDataModelInterface
{
public:
    QCoro::Task<> initAppData(const QString &, const QString &) override { co_return; }
    QCoro::Task<> reloadAppData(const QString &) override { co_return; }
};

/// Gives the model the relations (with their locations) and the items the raw texts name.
void fillAppData(BenchAppData &data);

} // namespace import_workload
