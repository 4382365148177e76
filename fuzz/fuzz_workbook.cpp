// A whole .xlsx file's bytes through the reader worker's own decode, once for the header rows
// and once for the data rows. The decode answers every input with values or a reason in words;
// an exception that escapes it, a sanitizer report, a leak or a run without end is a finding.
//
// Mutating the compressed bytes of a workbook mostly breaks its checksums, so the XML behind
// them would hardly ever change; the mutator below changes one part of the archive at a time
// and packs the archive again, and now and then mutates the raw bytes as they are.

#include "fuzz_support.h"

#include <reader/workbook_decoder.h>
#include <xlsx_reader/xlsx_workbook.h>

#include <QByteArray>

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size,
                                        std::size_t maxSize);

namespace {

struct Entry
{
    std::string name;
    std::vector<std::uint8_t> content;
};

/// The entries of the archive, or nothing when the bytes are not one libzip can read through.
std::vector<Entry> unpack(const std::uint8_t *data, std::size_t size)
{
    std::vector<Entry> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(data, size, 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        return {};
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && i < 64; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_NAME)
            || stat.size > (1u << 20)) {
            entries.clear();
            break;
        }
        Entry entry {stat.name, std::vector<std::uint8_t>(stat.size)};
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const bool read = file
            && zip_fread(file, entry.content.data(), stat.size) == zip_int64_t(stat.size);
        if (file)
            zip_fclose(file);
        if (!read) {
            entries.clear();
            break;
        }
        entries.push_back(std::move(entry));
    }
    zip_discard(archive);
    zip_error_fini(&error);
    return entries;
}

/// The entries packed into a new archive, or an empty list when libzip fails.
std::vector<std::uint8_t> pack(const std::vector<Entry> &entries, bool stored)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer) {
        zip_error_fini(&error);
        return {};
    }
    // One reference for the archive, one to read the packed bytes back after it is closed.
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive)
        zip_source_free(buffer);
    bool ok = archive != nullptr;
    for (const Entry &entry : entries) {
        if (!ok)
            break;
        zip_source_t *content
            = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        const zip_int64_t index = content
            ? zip_file_add(archive, entry.name.c_str(), content, ZIP_FL_OVERWRITE)
            : -1;
        if (index < 0) {
            if (content)
                zip_source_free(content);
            ok = false;
        } else if (stored) {
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
    }
    if (archive && !ok)
        zip_discard(archive);
    else if (archive && zip_close(archive) != 0) {
        zip_discard(archive);
        ok = false;
    }

    std::vector<std::uint8_t> bytes;
    if (ok && zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            bytes.resize(std::size_t(size));
            if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_support::silenceQtMessages();
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size,
                                               std::size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    std::vector<Entry> entries = random() % 8 == 0 ? std::vector<Entry> {} : unpack(data, size);
    if (entries.empty())
        return LLVMFuzzerMutate(data, size, maxSize);

    Entry &entry = entries[random() % entries.size()];
    const std::size_t used = std::max<std::size_t>(entry.content.size(), 1);
    entry.content.resize(used + 256);
    entry.content.resize(LLVMFuzzerMutate(entry.content.data(), used, used + 256));
    // Mostly stored: packing with deflate costs more than the read it feeds.
    const std::vector<std::uint8_t> packed = pack(entries, random() % 8 != 0);
    if (packed.empty() || packed.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, packed.data(), packed.size());
    return packed.size();
}

namespace {

/// Every row of every sheet as text, and the error that ended the read.
class Transcript : public XlsxRowVisitor
{
public:
    void row(int sheetRow, const std::vector<XlsxCell> &cells) override
    {
        text += QString::number(sheetRow);
        for (const XlsxCell &cell : cells)
            text += u' ' + QString::number(cell.column) + u'=' + cell.text;
        text += u'\n';
    }
    QString text;
};

QString transcript(const QByteArray &bytes, const XlsxLimits &limits)
{
    auto workbook = XlsxWorkbook::open(bytes, limits);
    if (!workbook)
        return workbook.error();
    Transcript rows;
    for (int sheet = 0; sheet < workbook.value().sheetCount(); ++sheet) {
        if (auto error = workbook.value().readSheet(sheet, rows))
            return rows.text + *error;
    }
    return rows.text;
}

/// A sheet read by several threads in chunks must read as on one thread: the same rows and
/// values, and the same error where it ends. Every sheet is cut at every row here.
void compareChunkedRead(const QByteArray &bytes)
{
    XlsxLimits serial;
    serial.scanThreads = 1;
    XlsxLimits chunked;
    chunked.scanThreads = 3;
    chunked.parallelFromBytes = 0;
    chunked.scanChunkBytes = 1;
    if (transcript(bytes, serial) != transcript(bytes, chunked))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    const std::atomic_bool cancelled {false};
    for (const bool headers : {true, false}) {
        ImportedValues values;
        (void)decodeWorkbook(bytes, headers, values, cancelled);
    }
    compareChunkedRead(bytes);
    return 0;
}
