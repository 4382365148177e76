// A whole .xlsx file's bytes through the reader worker's own decode, once for the header rows
// and once for the data rows. The decode answers every input with values or a reason in words;
// an exception that escapes it, a sanitizer report, a leak or a run without end is a finding.

#include "fuzz_support.h"

#include <reader/workbook_decoder.h>

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz_support::silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data),
                                                     qsizetype(size));
    const std::atomic_bool cancelled {false};
    for (const bool headers : {true, false}) {
        ImportedValues values;
        (void)decodeWorkbook(bytes, headers, values, cancelled);
    }
    return 0;
}
