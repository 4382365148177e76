#include "xlsx_zip_p.h"

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace xlsx_detail {

Result<ZipArchive> ZipArchive::open(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(
        bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Result<ZipArchive>::failure(u"out of memory"_s);
    }
    zip_t *zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (zip)
        return ZipArchive(zip);
    zip_source_free(source);
    if (code == ZIP_ER_MEMORY)
        return Result<ZipArchive>::failure(u"out of memory"_s);
    // A file that begins like a zip but whose directory at the end cannot be read was most
    // likely cut short (an interrupted download or copy).
    constexpr char kLocalHeader[] = "PK\x03\x04";
    if (bytes.size() >= 4 && std::memcmp(bytes.constData(), kLocalHeader, 4) == 0)
        return Result<ZipArchive>::failure(u"truncated"_s);
    return Result<ZipArchive>::failure(u"not an .xlsx workbook"_s);
}

std::optional<zip_uint64_t> ZipArchive::find(const std::string &name) const
{
    if (name.empty())
        return std::nullopt;
    zip_int64_t index = zip_name_locate(_zip.get(), name.c_str(), 0);
    if (index < 0)
        index = zip_name_locate(_zip.get(), name.c_str(), ZIP_FL_NOCASE);
    if (index < 0)
        return std::nullopt;
    return static_cast<zip_uint64_t>(index);
}

std::optional<zip_uint64_t> ZipArchive::declaredSize(zip_uint64_t index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(_zip.get(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return stat.size;
}

ZipPartReader::ZipPartReader(
    const ZipArchive &archive, zip_uint64_t index, std::string name, ByteBudget budget)
    : _zip(archive.handle())
    , _index(index)
    , _name(std::move(name))
    , _budget(budget)
{ }

ZipPartReader::~ZipPartReader()
{
    if (_file)
        zip_fclose(_file);
}

qint64 ZipPartReader::read(void *buffer, qint64 size, QString *error)
{
    if (!_file) {
        // A part that says it inflates past what the workbook may still produce is refused
        // before a byte of it is inflated: an honest bomb would otherwise take seconds.
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(_zip, _index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
            _declaredSize = stat.size;
            const qint64 left = _budget.limit - _budget.used->load(std::memory_order_relaxed);
            if (left < 0 || stat.size > zip_uint64_t(left)) {
                *error = bombError();
                return -1;
            }
        }
        _file = zip_fopen_index(_zip, _index, 0);
        if (!_file) {
            *error = damaged(zip_error_code_zip(zip_get_error(_zip)));
            return -1;
        }
    }
    // Never ask for more than the part declared (plus one byte, to see a part that yields
    // more): a part that understates its size is stopped as soon as it passes it.
    const zip_uint64_t left = _declaredSize - std::min(_declaredSize, _inflated);
    const zip_uint64_t ask = std::min(static_cast<zip_uint64_t>(size), left + 1);
    const zip_int64_t count = zip_fread(_file, buffer, ask);
    if (count < 0) {
        *error = damaged(zip_error_code_zip(zip_file_get_error(_file)));
        return -1;
    }
    _inflated += static_cast<zip_uint64_t>(count);
    if (_inflated > _declaredSize) {
        *error = bombError();
        return -1;
    }
    _counted += count;
    const qint64 used = _budget.used->fetch_add(count, std::memory_order_relaxed) + count;
    if (used > _budget.limit) {
        *error = bombError();
        return -1;
    }
    if (_budget.most) {
        qint64 most = _budget.most->load(std::memory_order_relaxed);
        while (used > most
            && !_budget.most->compare_exchange_weak(most, used, std::memory_order_relaxed)) { }
    }
    return count;
}

QString ZipPartReader::bombError()
{
    return u"file too large when decompressed (zip bomb?)"_s;
}

QString ZipPartReader::damaged(int zipError) const
{
    const QString part = QString::fromUtf8(_name);
    switch (zipError) {
    case ZIP_ER_MEMORY:
        return u"out of memory"_s;
    case ZIP_ER_COMPNOTSUPP:
        return u"unsupported compression (%1)"_s.arg(part);
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return u"encrypted part (%1)"_s.arg(part);
    default:
        return u"damaged (%1)"_s.arg(part);
    }
}

} // namespace xlsx_detail
