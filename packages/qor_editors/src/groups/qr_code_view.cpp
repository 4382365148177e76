#include <qor_editors/qr_code_view.h>

#include "../qor_editors_log_p.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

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

QrCodeView::QrCodeView(int side, int inset, QWidget *parent)
    : QWidget(parent)
    , _side(side)
    , _inset(inset)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QrCodeView::~QrCodeView() = default;

void QrCodeView::setData(const QString &data)
{
    if (_encoded && data == _data)
        return;
    _data = data;
    _encoded = true;
    _modules = encodeQrCode(data);
    update();
}

QSize QrCodeView::sizeHint() const
{
    return {_side + 2 * _inset, _side + 2 * _inset};
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    if (!_modules || _modules->size <= 0)
        return;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const qreal module = qreal(_side) / _modules->size;
    for (int y = 0; y < _modules->size; ++y) {
        for (int x = 0; x < _modules->size; ++x) {
            if (_modules->isDark(x, y)) {
                // Neighbouring squares meet exactly, so no hairline shows between modules.
                const qreal left = _inset + x * module;
                const qreal top = _inset + y * module;
                painter.drawRect(QRectF(left, top, module, module).toAlignedRect());
            }
        }
    }
}

} // namespace qor_editors
