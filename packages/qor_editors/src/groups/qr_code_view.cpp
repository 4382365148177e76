/*
 * Draws a text as a square QR code of a fixed size. Setting the data encodes it once and asks for
 * a repaint; painting then works from the stored modules alone and leaves the view blank when
 * there are none.
 */
#include <qor_editors/qr_code_view.h>

#include <QPainter>

namespace qor_editors {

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
    // The size check also guards the division below.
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
                // Rounds outward to whole pixels: with side 200, inset 10 and 21 modules, the
                // first two squares of a row span 10 to 20 and 19 to 30, overlapping rather than
                // leaving a gap.
                painter.drawRect(QRectF(left, top, module, module).toAlignedRect());
            }
        }
    }
}

} // namespace qor_editors
