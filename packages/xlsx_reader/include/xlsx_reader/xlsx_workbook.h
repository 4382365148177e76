#pragma once

#include <qor_core_support/result.h>
#include <xlsx_reader/xlsx_budget.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

/// Bounds on what a workbook may make the reader do, so a hostile or broken file ends in a
/// clear error instead of exhausting memory or time.
struct XlsxLimits
{
    qint64 maxDecompressedBytes = qint64(1) << 30; // all parts read, summed
    int maxRows = 1'048'576; // the format's own maximum
    int maxColumns = 16'384; // the format's own maximum (XFD)
    qint64 maxCells = 20'000'000; // present cells of the whole workbook
    int maxTextLength = 1 << 20; // characters of one cell text
    // Memory one read may hold: the file's bytes, the shared strings, the row being read, the
    // parser's buffer and what the visitor keeps (XlsxRowVisitor::heldBytes). By default a
    // share of the machine (xlsxMemoryBudget); a read lowers it to what the bytes its parts
    // have inflated to can honestly need (xlsxHeldBound), so a small hostile file ends quickly
    // however large the machine, and a well compressed honest one still reads.
    qint64 maxHeldBytes = xlsxMemoryBudget();
    // A sheet whose part says it inflates to `parallelFromBytes` or more is scanned by several
    // threads at once, in chunks of about `scanChunkBytes` cut where a row begins, and its rows
    // are handed on in the sheet's order as a read on one thread would. `scanThreads` is how
    // many threads scan: 0 for one fewer than the cores this process may use, 1 for the
    // calling thread alone. The rows, their values and every error are the same either way.
    int scanThreads = 0;
    qint64 parallelFromBytes = qint64(4) << 20;
    qint64 scanChunkBytes = qint64(256) << 10;
};

/// The threads that scan one large sheet under `limits` on this machine; 1 when a sheet is read
/// on the calling thread alone.
[[nodiscard]] int xlsxScanThreads(const XlsxLimits &limits);

/// One present cell of a row: its position from 0 and its text form.
struct XlsxCell
{
    int column;
    QString text;
    /// Memory made for this text alone; 0 when the text is shared with one already held (a
    /// shared string, or a repeat of a recent text).
    qint64 textBytes = 0;
};

/// Receives the rows of one sheet, in the order the sheet stores them.
class XlsxRowVisitor
{
public:
    virtual ~XlsxRowVisitor() = default;
    /// One row: `sheetRow` counts from 0 for the sheet's first row ("1"). The cells are sorted
    /// by column without duplicates; a row element without cells gives an empty list.
    /// Sheet rows only ever increase: a sheet that gives a row again or out of order fails.
    virtual void row(int sheetRow, const std::vector<XlsxCell> &cells) = 0;
    /// As row(), for a visitor that keeps the texts: it may move them out of `cells`, which
    /// spares a share and a release of every text. The reader calls this one.
    virtual void takeRow(int sheetRow, std::vector<XlsxCell> &cells) { row(sheetRow, cells); }
    /// The memory the visitor holds now, counted toward XlsxLimits::maxHeldBytes after each
    /// row: a visitor that keeps cells says how much, so that a read whose results would not
    /// fit fails with "too large" instead of exhausting memory.
    [[nodiscard]] virtual qint64 heldBytes() const { return 0; }
    /// Polled now and then; true stops the read at once with the error "cancelled".
    [[nodiscard]] virtual bool cancelled() const { return false; }
};

/// An .xlsx workbook held in memory. open() reads the workbook's sheet table, relationships,
/// shared strings and styles; readSheet() then streams one sheet's rows without keeping them.
///
/// Text form of a cell (decided once, for every caller): an integer without ".0"; any other
/// number in the shortest form that reads back to the same double; booleans "true"/"false";
/// a number in a date-only format as "yyyy-MM-dd", in a format with a date and a time as
/// "yyyy-MM-ddTHH:mm:ss", in a time-only format as the time of day "HH:mm:ss", in an elapsed
/// format ("[h]:mm") as "HH:mm:ss" with every hour past a day (each with ".zzz" when the
/// milliseconds are not zero); text with its "_xHHHH_" escapes decoded; an error cell as
/// its error text ("#N/A"); a present cell without a value, or whose value element is empty,
/// "null".
class XlsxWorkbook
{
public:
    /// Fails with a reason in words: "empty file", "not an .xlsx workbook", "truncated",
    /// "too large: ...", "out of memory", ...
    [[nodiscard]] static Result<XlsxWorkbook> open(const QByteArray &bytes, XlsxLimits limits = {});

    XlsxWorkbook(XlsxWorkbook &&) noexcept;
    XlsxWorkbook &operator=(XlsxWorkbook &&) noexcept;
    ~XlsxWorkbook();

    /// The sheets' names in the order of the workbook's sheet table.
    [[nodiscard]] QStringList sheetNames() const;
    [[nodiscard]] int sheetCount() const;
    [[nodiscard]] bool uses1904Dates() const;

    /// Streams the rows of sheet `index` (0-based) to `visitor`. With `lastSheetRow` >= 0 the
    /// read stops after that sheet row (0 reads only the first row). Yields the error in words
    /// ("XML error in sheet 2 at line 5: mismatched tag") or nothing on success.
    [[nodiscard]] std::optional<QString> readSheet(
        int index, XlsxRowVisitor &visitor, int lastSheetRow = -1) const;

    struct Data;

private:
    explicit XlsxWorkbook(std::unique_ptr<Data> data);
    std::unique_ptr<Data> _d;
};
