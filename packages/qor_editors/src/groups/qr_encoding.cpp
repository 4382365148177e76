#include <qor_editors/qr_code_view.h>

#include "../qor_editors_log_p.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

namespace qor_editors {

namespace {
// The writer's levels 0 to 8 map pairwise onto L, M, Q and H; 1 is L.
constexpr int eccLevelLow = 1;
} // namespace

std::optional<QrModules> encodeQrCode(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                            .setEncoding(ZXing::CharacterSet::UTF8)
                                            .setEccLevel(eccLevelLow)
                                            .setMargin(0)
                                            .encode(text.toStdString(), 0, 0);
        QrModules modules;
        modules.size = matrix.width();
        modules.dark.resize(std::size_t(matrix.width()) * std::size_t(matrix.height()));
        for (int y = 0; y < matrix.height(); ++y) {
            for (int x = 0; x < matrix.width(); ++x)
                modules.dark[std::size_t(y * modules.size + x)] = matrix.get(x, y);
        }
        return modules;
    } catch (const std::exception &error) {
        // Too long for any version: the view stays blank rather than failing its card.
        qCWarning(lcEditors) << "no QR code for a text of" << text.size()
                             << "characters:" << error.what();
        return std::nullopt;
    }
}

} // namespace qor_editors
