#include "barcode_scanner/frame_decoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace barcode_scanner {

bool canDecodeBarcodes()
{
    return true;
}

QStringList decodeBarcodes(const QImage &image)
{
    if (image.isNull())
        return {};
    // The decoder reads luminance only; one conversion here spares it every colour layout
    // that a camera may deliver.
    const QImage luminance = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(luminance.constBits(), luminance.width(), luminance.height(),
        ZXing::ImageFormat::Lum, int(luminance.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    QStringList codes;
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        const std::string text = result.text();
        if (!text.empty())
            codes.append(QString::fromStdString(text));
    }
    return codes;
}

} // namespace barcode_scanner
