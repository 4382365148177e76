#pragma once

#include "xlsx_reader/xlsx_workbook.h"
#include "xlsx_values_p.h"

#include <atomic>
#include <string>

struct XlsxWorkbook::Data
{
    struct Sheet
    {
        QString name;
        std::string part; // the zip entry; empty when the relationship does not resolve
        QString reference; // what the workbook names, for the message when the part is missing
    };

    QByteArray bytes;
    XlsxLimits limits;
    std::vector<Sheet> sheets;
    std::vector<QString> sharedStrings;
    std::vector<xlsx_detail::NumberKind> styleKinds; // by cell format index (a cell's s=)
    bool date1904 = false;

    // Both bounds hold for the workbook as a whole, across open() and every readSheet().
    mutable std::atomic<qint64> bytesRead {0};
    mutable std::atomic<qint64> cellsRead {0};
};
