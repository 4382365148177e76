// Times the xlsx reader against the floor of any expat-based reader: scanning the sheet's XML,
// already inflated, with empty handlers (the scan that also inflates is printed beside it).
// Writes a 100,000 x 12 workbook first (or reads the one named on the command line), then
// prints the times, their ratio and the peak memory, for the read as it runs on this machine
// (several threads scan a large sheet) and for the read on one thread. Then the same at the
// format's full row range, 1,048,576 rows, read by the application's decoder into its own
// values: the time of each of three runs against the scan and the memory each kept cell
// costs. --quick leaves the full range out.
//
//   build/bin/xlsx_read_bench [--quick] [workbook.xlsx] [full-range-workbook.xlsx]

#include <reader/workbook_decoder.h>
#include <xlsx_reader/xlsx_workbook.h>

#include <QFile>
#include <QTemporaryDir>

#include <expat.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 100'000;
constexpr int kFullRows = 1'048'575; // below the header row: the format's 1,048,576 in all
constexpr int kFullRuns = 3;
constexpr int kColumns = 12;
constexpr int kDistinctStrings = 2'000;
constexpr int kRuns = 5;

// What the application keeps of every cell, in a list that grows the way the application's
// does: by reallocation, without copying cell by cell.
struct KeptCell
{
    int row;
    int column;
    QString value;
};
} // namespace
Q_DECLARE_TYPEINFO(KeptCell, Q_RELOCATABLE_TYPE);
namespace {

class DiscardCells : public XlsxRowVisitor
{
public:
    void row(int, const std::vector<XlsxCell> &cells) override { count += cells.size(); }
    std::size_t count = 0;
};

class KeepEveryCell : public XlsxRowVisitor
{
public:
    explicit KeepEveryCell(QList<KeptCell> &cells)
        : _cells(cells)
    { }
    void row(int sheetRow, const std::vector<XlsxCell> &cells) override
    {
        for (const XlsxCell &cell : cells)
            _cells.append(KeptCell {sheetRow, cell.column, cell.text});
    }

private:
    QList<KeptCell> &_cells;
};

bool writeWorkbook(const QString &path, const QString &scratch, int rows)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray tmpdir = QFile::encodeName(scratch);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(file.constData(), &options);
    if (!workbook)
        return false;
    lxw_format *date = workbook_add_format(workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Data");

    std::vector<std::string> pool;
    pool.reserve(kDistinctStrings);
    for (int i = 0; i < kDistinctStrings; ++i)
        pool.push_back(
            "Article " + std::to_string(1000 + i) + " / group " + std::to_string(i % 37));

    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(
            sheet, 0, lxw_col_t(c), ("Column " + std::to_string(c + 1)).c_str(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        const auto row = lxw_row_t(r);
        worksheet_write_string(
            sheet, row, 0, pool[std::size_t(r * 7 % kDistinctStrings)].c_str(), nullptr);
        worksheet_write_string(
            sheet, row, 1, pool[std::size_t((r * 13 + 5) % kDistinctStrings)].c_str(), nullptr);
        worksheet_write_number(sheet, row, 2, r, nullptr);
        worksheet_write_number(sheet, row, 3, (r * 37) % 100'000 - 50'000, nullptr);
        worksheet_write_number(sheet, row, 4, 45'000 + r % 3'650, date);
        worksheet_write_number(sheet, row, 5, 40'000 + r % 9'000, date);
        worksheet_write_number(sheet, row, 6, r * 0.01 + 0.005, nullptr);
        worksheet_write_number(sheet, row, 7, (r % 1'000) / 8.0, nullptr);
        worksheet_write_string(
            sheet, row, 8, pool[std::size_t((r * 31 + 11) % kDistinctStrings)].c_str(), nullptr);
        worksheet_write_number(sheet, row, 9, r % 250, nullptr);
        worksheet_write_number(sheet, row, 10, 1.0 / (r % 97 + 3), nullptr);
        worksheet_write_string(sheet, row, 11, pool[std::size_t(r % 11)].c_str(), nullptr);
    }
    return workbook_close(workbook) == LXW_NO_ERROR;
}

void XMLCALL ignoreStart(void *, const XML_Char *, const XML_Char **) { }
void XMLCALL ignoreEnd(void *, const XML_Char *) { }
void XMLCALL ignoreText(void *, const XML_Char *, int) { }

// The workbook's archive, read from memory; nullptr when it is none.
zip_t *openZip(const QByteArray &bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip && source)
        zip_source_free(source);
    return zip;
}

// The bare scan: open the zip from memory, inflate the first sheet, feed expat.
bool scanSheet(const QByteArray &bytes)
{
    zip_t *zip = openZip(bytes);
    if (!zip)
        return false;
    zip_file_t *file = zip_fopen(zip, "xl/worksheets/sheet1.xml", 0);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    bool ok = file != nullptr;
    while (ok) {
        constexpr int kChunk = 64 * 1024;
        void *buffer = XML_GetBuffer(parser, kChunk);
        const zip_int64_t count = zip_fread(file, buffer, kChunk);
        ok = count >= 0 && XML_ParseBuffer(parser, int(count), count == 0) == XML_STATUS_OK;
        if (count == 0)
            break;
    }
    XML_ParserFree(parser);
    if (file)
        zip_fclose(file);
    zip_discard(zip);
    return ok;
}

// The first sheet's XML, inflated.
std::string inflateSheet(const QByteArray &bytes)
{
    std::string xml;
    zip_t *zip = openZip(bytes);
    if (!zip)
        return xml;
    // One allocation of the declared size: growing it step by step would raise the allocator's
    // threshold for mapping blocks of their own and change how the reads after it use memory.
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_file_t *file
        = zip_stat(zip, "xl/worksheets/sheet1.xml", 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        ? zip_fopen(zip, "xl/worksheets/sheet1.xml", 0)
        : nullptr;
    if (file) {
        xml.resize(std::size_t(stat.size));
        const zip_int64_t count = zip_fread(file, xml.data(), stat.size);
        xml.resize(std::size_t(std::max<zip_int64_t>(count, 0)));
        zip_fclose(file);
    }
    zip_discard(zip);
    return xml;
}

// The floor: expat over the inflated XML, in the chunks a streaming reader feeds it.
bool scanXml(const std::string &xml)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, ignoreStart, ignoreEnd);
    XML_SetCharacterDataHandler(parser, ignoreText);
    constexpr std::size_t kChunk = 64 * 1024;
    bool ok = true;
    for (std::size_t at = 0; ok; at += kChunk) {
        const std::size_t count = std::min(kChunk, xml.size() - std::min(at, xml.size()));
        void *buffer = XML_GetBuffer(parser, int(kChunk));
        if (count > 0)
            std::memcpy(buffer, xml.data() + at, count);
        ok = XML_ParseBuffer(parser, int(count), count == 0) == XML_STATUS_OK;
        if (count == 0)
            break;
    }
    XML_ParserFree(parser);
    return ok;
}

// Opens the workbook and streams every sheet to `visitor`.
bool readWorkbook(const QByteArray &bytes, XlsxRowVisitor &visitor, XlsxLimits limits = {})
{
    auto workbook = XlsxWorkbook::open(bytes, limits);
    if (!workbook) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(workbook.error()));
        return false;
    }
    for (int sheet = 0; sheet < workbook.value().sheetCount(); ++sheet) {
        if (auto error = workbook.value().readSheet(sheet, visitor)) {
            std::fprintf(stderr, "read failed: %s\n", qPrintable(*error));
            return false;
        }
    }
    return true;
}

double secondsOf(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double residentMb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The process's peak resident memory since the last resetPeak().
double peakResidentMb()
{
    long kb = -1;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (kb < 0 && std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) != 1)
                kb = -1;
        }
        std::fclose(status);
    }
    return double(std::max(kb, 0L)) / 1024.0;
}

// Starts the peak anew from the memory resident now (Linux 4.0 and later).
void resetPeak()
{
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The full row range: three reads through the application's decoder, each against a bare scan
// of its own round, and the resident memory the kept values add.
int fullRange(const QString &path, const QString &scratch)
{
    if (!QFile::exists(path)) {
        std::printf(
            "writing %d rows x %d columns to %s\n", kFullRows + 1, kColumns, qPrintable(path));
        if (!writeWorkbook(path, scratch, kFullRows))
            return 1;
    }
    const QByteArray bytes = readAll(path);
    std::printf("\nfull row range: %.1f MB workbook\n", double(bytes.size()) / (1 << 20));
    std::vector<double> ratios;
    for (int run = 0; run < kFullRuns; ++run) {
        double floor = 0;
        {
            const std::string xml = inflateSheet(bytes);
            const auto start = std::chrono::steady_clock::now();
            if (!scanXml(xml))
                return 1;
            floor = secondsOf(start);
        }
        // What the runs before freed is handed back, so that each run's resident memory
        // grows by what its own values hold.
        malloc_trim(0);

        const double before = residentMb();
        ImportedValues values;
        const std::atomic_bool cancelled = false;
        // The budget is the deployment's to set; here it must not be what stops the read.
        auto start = std::chrono::steady_clock::now();
        if (auto error = decodeWorkbook(bytes, false, values, cancelled, qint64(1) << 40)) {
            std::fprintf(stderr, "full range read failed: %s\n", qPrintable(*error));
            return 1;
        }
        const double read = secondsOf(start);
        const double kept = residentMb() - before;
        const qsizetype count = values.size();
        const double perCell = kept * (1 << 20) / double(count);
        values = ImportedValues();
        malloc_trim(0);
        ratios.push_back(read / floor);
        std::printf("run %d: %lld values, scan of the inflated XML %.2f s, read %.2f s, ratio "
                    "%.2f, kept %.0f MB, "
                    "%.1f bytes per value (goal <= 40: %s)\n",
            run + 1, static_cast<long long>(count), floor, read, read / floor, kept, perCell,
            perCell <= 40.0 ? "met" : "MISSED");
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("full range ratio min/median/max: %.2f / %.2f / %.2f (goal <= 1.50: %s)\n",
        ratios.front(), ratios[ratios.size() / 2], ratios.back(),
        ratios[ratios.size() / 2] <= 1.5 ? "met" : "MISSED");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    bool quick = false;
    QStringList paths;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--quick"))
            quick = true;
        else
            paths.append(arg);
    }
    const QString path
        = !paths.isEmpty() ? paths[0] : scratch.filePath(QStringLiteral("bench.xlsx"));
    const QString fullPath
        = paths.size() > 1 ? paths[1] : scratch.filePath(QStringLiteral("full.xlsx"));
    if (!QFile::exists(path)) {
        std::printf("writing %d rows x %d columns to %s\n", kRows, kColumns, qPrintable(path));
        if (!writeWorkbook(path, scratch.path(), kRows)) {
            std::fprintf(stderr, "could not write the workbook\n");
            return 1;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "could not read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    std::printf("workbook: %.1f MB\n", double(bytes.size()) / (1 << 20));

    // The floor before the reads and after them, the best of both: the machine's pace drifts
    // over a run. The inflated XML it scans is not the reader's memory: the peak is taken anew
    // once it is freed.
    double floor = 1e9;
    const auto scanFloor = [&bytes, &floor] {
        const std::string xml = inflateSheet(bytes);
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            if (!scanXml(xml))
                return false;
            floor = std::min(floor, secondsOf(start));
        }
        return true;
    };
    if (!scanFloor()) {
        std::fprintf(stderr, "the scan of the inflated sheet failed\n");
        return 1;
    }
    malloc_trim(0);
    resetPeak();

    // Rounds alternate between the three, so a busy moment of the machine does not favour one.
    double inflatingFloor = 1e9;
    double dropping = 1e9;
    double keeping = 1e9;
    double oneThread = 1e9;
    std::size_t cellCount = 0;
    XlsxLimits serial;
    serial.scanThreads = 1;
    for (int run = 0; run < kRuns; ++run) {
        auto start = std::chrono::steady_clock::now();
        if (!scanSheet(bytes)) {
            std::fprintf(stderr, "the bare scan failed\n");
            return 1;
        }
        inflatingFloor = std::min(inflatingFloor, secondsOf(start));

        DiscardCells discard;
        start = std::chrono::steady_clock::now();
        if (!readWorkbook(bytes, discard))
            return 1;
        dropping = std::min(dropping, secondsOf(start));

        {
            QList<KeptCell> cells;
            KeepEveryCell keep(cells);
            start = std::chrono::steady_clock::now();
            if (!readWorkbook(bytes, keep))
                return 1;
            keeping = std::min(keeping, secondsOf(start));
            cellCount = std::size_t(cells.size());
        }
    }
    const double peakMb = peakResidentMb();

    // After the peak is taken: the threads' and the calling thread's heaps would be counted
    // together otherwise, which no single read holds.
    for (int run = 0; run < kRuns; ++run) {
        QList<KeptCell> cells;
        KeepEveryCell keep(cells);
        const auto start = std::chrono::steady_clock::now();
        if (!readWorkbook(bytes, keep, serial))
            return 1;
        oneThread = std::min(oneThread, secondsOf(start));
    }

    if (!scanFloor()) {
        std::fprintf(stderr, "the scan of the inflated sheet failed\n");
        return 1;
    }

    const double ratio = keeping / floor;
    const double oneThreadRatio = oneThread / floor;
    std::printf("cells read:              %zu\n", cellCount);
    std::printf("expat scan of the inflated XML: %.3f s (best of %d; the floor)\n", floor, kRuns);
    std::printf("expat scan, inflating:   %.3f s (best of %d)\n", inflatingFloor, kRuns);
    std::printf("reader, cells kept:      %.3f s (best of %d; %d scanning threads)\n", keeping,
        kRuns, xlsxScanThreads({}));
    std::printf(
        "reader, cells dropped:   %.3f s (best of %d; the reader's own work)\n", dropping, kRuns);
    std::printf("reader on one thread:    %.3f s (best of %d)\n", oneThread, kRuns);
    std::printf(
        "ratio:                   %.2f   (goal <= 1.50: %s; <= 1.00 on 4 or more cores: %s)\n",
        ratio, ratio <= 1.5 ? "met" : "MISSED", ratio <= 1.0 ? "met" : "MISSED");
    std::printf("ratio on one thread:     %.2f   (goal <= 1.50 on one core: %s)\n", oneThreadRatio,
        oneThreadRatio <= 1.5 ? "met" : "MISSED");
    std::printf("peak RSS:                %.1f MB (goal <= 100 MB: %s)\n", peakMb,
        peakMb <= 100.0 ? "met" : "MISSED");
    return quick ? 0 : fullRange(fullPath, scratch.path());
}
