/*
 * Gives the sources one shared logging category, defined in scanner_worker.cpp.
 */
#pragma once

#include <QLoggingCategory>

namespace barcode_scanner {

Q_DECLARE_LOGGING_CATEGORY(lcScanner)

} // namespace barcode_scanner
