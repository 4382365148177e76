// Camera pictures of printed codes, for tests that feed the scanner's frame path.
#pragma once

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8 1
#endif
#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

namespace barcode_scanner_test {

/// A code as a printed label would carry it: black modules on white with a quiet zone, put on a
/// grey camera-sized picture.
inline QImage renderCode(ZXing::BarcodeFormat format, const QString &text, QSize size)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(format).setMargin(10).encode(
        text.toStdString(), size.width(), size.height());
    QImage code(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(90, 90, 90));
    QPainter painter(&frame);
    painter.drawImage(
        (frame.width() - code.width()) / 2, (frame.height() - code.height()) / 2, code);
    return frame;
}

} // namespace barcode_scanner_test
