#pragma once

#include <qor_core_support/result.h>

#include <QByteArray>
#include <QString>

#include <zip.h>

#include <atomic>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace xlsx_detail {

/// The decompressed bytes a workbook may still produce, shared by every part read from it.
/// Counted from what inflating really yields: a zip's declared sizes are the attacker's words.
struct ByteBudget
{
    std::atomic<qint64> *used;
    qint64 limit;
    // The most `used` has been: the bytes the workbook's parts really inflated to, counted
    // once when a part is read again.
    std::atomic<qint64> *most = nullptr;
};

/// A zip archive read from bytes in memory; the bytes must outlive it.
class ZipArchive
{
public:
    /// Fails with "not an .xlsx workbook" or "truncated" (a zip whose directory is missing).
    [[nodiscard]] static Result<ZipArchive> open(const QByteArray &bytes);

    /// The index of part `name`: the exact name, else the same name in other letter case
    /// (part names are case-insensitive in the package format).
    [[nodiscard]] std::optional<zip_uint64_t> find(const std::string &name) const;
    [[nodiscard]] zip_t *handle() const { return _zip.get(); }
    /// The size part `index` says it inflates to, when it says.
    [[nodiscard]] std::optional<zip_uint64_t> declaredSize(zip_uint64_t index) const;

private:
    struct Discard
    {
        void operator()(zip_t *zip) const { zip_discard(zip); }
    };
    explicit ZipArchive(zip_t *zip)
        : _zip(zip)
    { }
    std::unique_ptr<zip_t, Discard> _zip;
};

/// Reads one part in chunks, checking its checksum at the end and the byte budget throughout.
/// A part whose declared size passes what the budget has left is refused before it is
/// inflated, and one that inflates past its declared size is stopped there.
class ZipPartReader
{
public:
    ZipPartReader(
        const ZipArchive &archive, zip_uint64_t index, std::string name, ByteBudget budget);
    ~ZipPartReader();
    ZipPartReader(const ZipPartReader &) = delete;
    ZipPartReader &operator=(const ZipPartReader &) = delete;

    /// Fills `buffer` with the next bytes: their count, 0 at the end of the part, or -1 with
    /// the reason in `error`.
    [[nodiscard]] qint64 read(void *buffer, qint64 size, QString *error);
    /// The bytes this reader has counted toward the budget so far.
    [[nodiscard]] qint64 counted() const { return _counted; }

private:
    QString damaged(int zipError) const;
    static QString bombError();

    zip_t *_zip;
    zip_uint64_t _index;
    std::string _name;
    ByteBudget _budget;
    zip_file_t *_file = nullptr;
    // Without a declared size, the budget alone bounds the part.
    zip_uint64_t _declaredSize = std::numeric_limits<zip_uint64_t>::max() - 1;
    zip_uint64_t _inflated = 0;
    qint64 _counted = 0;
};

} // namespace xlsx_detail
