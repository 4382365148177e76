#include <qor_editors/qr_code_view.h>

// A build without the barcode library draws no QR code: the view stays blank, as it does for a
// text too long for any code.

namespace qor_editors {

std::optional<QrModules> encodeQrCode(const QString &)
{
    return std::nullopt;
}

} // namespace qor_editors
