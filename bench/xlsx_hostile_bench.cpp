// Hostile workbooks against the reader's memory budget: small files shaped to make a read hold
// far more than they weigh, or to cost time out of proportion. Writes each to a scratch folder,
// reads it with read_workbook --stats in a process of its own (the application's worker, with
// the budget it takes on this machine) and prints how it ended, its wall time and the process's
// peak memory (min, median and max of three reads; the highest peak) against the goals: every
// one ends, with its values or a clear error, within 2 s and 300 MB, however large the
// machine's budget.
//
//   build/bin/xlsx_hostile_bench

#include "xlsx_test_support.h"

#include <reader/workbook_decoder.h>
#include <xlsx_reader/xlsx_budget.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace xlsx_test;

namespace {

constexpr double kGoalSeconds = 2.0;
constexpr double kGoalMb = 300.0;
constexpr int kRuns = 3;

struct Shape
{
    const char *name;
    std::function<QByteArray()> make;
};

QByteArray times(const QByteArray &piece, int count)
{
    return piece.repeated(count);
}

QByteArray oneSheet(const QByteArray &rows, const QByteArray &sharedStrings = {})
{
    return makeZip(workbookParts({sheetXml(rows)}, sharedStrings));
}

QByteArray manySheets(int count)
{
    std::vector<QByteArray> sheets(std::size_t(count), sheetXml("<row><c><v>1</v></c></row>"));
    return makeZip(workbookParts(sheets));
}

std::vector<Shape> shapes()
{
    const QByteArray longText(1000, 'x');
    return {
        {"shared strings of 240 MB as text",
            [=] {
                return oneSheet("<row><c t=\"s\"><v>0</v></c></row>",
                    sharedStringsXml(times("<si><t>" + longText + "</t></si>", 120'000)));
            }},
        {"inline texts of 300 MB, all kept",
            [=] {
                return oneSheet(times(
                    "<row><c t=\"inlineStr\"><is><t>" + longText + "</t></is></c></row>", 150'000));
            }},
        {"one cell at column XFD in each of 4,000 rows",
            [] {
                QByteArray rows;
                for (int r = 1; r <= 4000; ++r)
                    rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD"
                        + QByteArray::number(r) + "\"><v>1</v></c></row>";
                return oneSheet(rows);
            }},
        {"10 M cells without references",
            [] {
                return oneSheet(times("<row>" + times("<c><v>1</v></c>", 1000) + "</row>", 10'000));
            }},
        {"one column given 20,000 times in a row",
            [] {
                return oneSheet("<row r=\"1\">"
                    + QByteArray("<c r=\"A1\"><v>1</v></c>").repeated(20'000) + "</row>");
            }},
        {"rows out of order",
            [] {
                return oneSheet("<row r=\"5\"><c><v>1</v></c></row><row r=\"3\"><c><v>2</v></c>"
                                "</row><row r=\"3\"><c><v>3</v></c></row>");
            }},
        {"a comment of 64 MB", [] { return oneSheet("<!--" + QByteArray(64 << 20, 'c') + "-->"); }},
        {"attributes padded to 8 MB per cell",
            [] {
                return oneSheet(
                    times("<row><c " + QByteArray(8 << 20, ' ') + "><v>1</v></c></row>", 4));
            }},
        {"2,000 sheets", [] { return manySheets(2000); }},
        {"elements nested 100,000 deep",
            [] { return oneSheet(QByteArray("<x>").repeated(100'000)); }},
    };
}

struct Outcome
{
    std::string ended;
    double seconds = 0;
    double peakMb = 0;
};

// The read in a process of its own, so that its peak is its own and not the bench's.
Outcome readInChild(const QString &reader, const QString &file)
{
    int out[2];
    if (pipe(out) != 0)
        return {"pipe failed"};
    const QByteArray program = QFile::encodeName(reader);
    const QByteArray path = QFile::encodeName(file);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(program.constData(), program.constData(), "--stats", path.constData(), nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    Outcome outcome;
    outcome.seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.peakMb = double(usage.ru_maxrss) / 1024.0;
    if (const auto cells = text.find("cells\t"); cells != std::string::npos)
        outcome.ended
            = "read, " + text.substr(cells + 6, text.find('\n', cells) - cells - 6) + " values";
    else
        outcome.ended = text.substr(0, text.find('\n'));
    // The worker names the file first; the reason is what matters here.
    if (const auto reason = outcome.ended.find(" cannot be read: "); reason != std::string::npos)
        outcome.ended = outcome.ended.substr(reason + 17);
    return outcome;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString reader
        = QCoreApplication::applicationDirPath() + QStringLiteral("/read_workbook");
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QFile::exists(reader)) {
        std::fprintf(stderr, "needs a scratch folder and %s\n", qPrintable(reader));
        return 1;
    }
    std::printf("physical memory:        %lld MB\n", physicalMemoryBytes() >> 20);
    std::printf("reader's share of it:   %lld MB\n", xlsxMemoryBudget() >> 20);
    std::printf("the worker's budget:    %lld MB (deployment setting or the share)\n",
        workbookMemoryBudget() >> 20);
    std::printf("goal: each ends within %.1f s and %.0f MB\n\n", kGoalSeconds, kGoalMb);
    std::printf(
        "%-46s %8s %17s %9s  %s\n", "shape", "file KB", "s min/median/max", "peak MB", "ended");
    int missed = 0;
    for (const Shape &shape : shapes()) {
        const QString path = scratch.filePath(QStringLiteral("hostile.xlsx"));
        qint64 fileBytes = 0;
        {
            const QByteArray bytes = shape.make();
            fileBytes = bytes.size();
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return 1;
        }
        // Each file is read three times; its worst time and peak meet the goal or miss it.
        std::vector<Outcome> runs;
        for (int run = 0; run < kRuns; ++run)
            runs.push_back(readInChild(reader, path));
        std::sort(runs.begin(), runs.end(),
            [](const Outcome &a, const Outcome &b) { return a.seconds < b.seconds; });
        double peakMb = 0;
        for (const Outcome &run : runs)
            peakMb = std::max(peakMb, run.peakMb);
        const bool met = runs.back().seconds <= kGoalSeconds && peakMb <= kGoalMb;
        missed += met ? 0 : 1;
        std::printf("%-46s %8lld %5.2f/%5.2f/%5.2f %9.1f  %s%s\n", shape.name, fileBytes >> 10,
            runs.front().seconds, runs[runs.size() / 2].seconds, runs.back().seconds, peakMb,
            runs.back().ended.c_str(), met ? "" : "  (MISSED)");
        std::fflush(stdout);
    }
    std::printf("\ngoal met by %d of %zu shapes\n", int(shapes().size()) - missed, shapes().size());
    return 0;
}
