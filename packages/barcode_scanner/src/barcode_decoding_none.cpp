#include "barcode_scanner/frame_decoder.h"

// A build without the barcode library: nothing is decoded, and the scanner offers no camera.

namespace barcode_scanner {

bool canDecodeBarcodes()
{
    return false;
}

QStringList decodeBarcodes(const QImage &)
{
    return {};
}

} // namespace barcode_scanner
