#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace qor_editors {

/// The dark and light modules of a QR code, row by row, without a quiet zone.
struct QrModules
{
    int size = 0;
    std::vector<bool> dark;

    [[nodiscard]] bool isDark(int x, int y) const { return dark[std::size_t(y * size + x)]; }
};

/// The QR code of `text` at error-correction level L, the version chosen by its length; nothing
/// for an empty text or one too long for any version.
[[nodiscard]] std::optional<QrModules> encodeQrCode(const QString &text);

/// A QR code drawn with square modules in black on a transparent ground, `side` logical pixels
/// square inside an inset of `inset` on every side.
class QrCodeView final : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(int side = 250, int inset = 10, QWidget *parent = nullptr);
    ~QrCodeView() override;
    Q_DISABLE_COPY_MOVE(QrCodeView)

    /// Encodes again only when the text is another one.
    void setData(const QString &data);
    [[nodiscard]] const QString &data() const { return _data; }
    [[nodiscard]] const std::optional<QrModules> &modules() const { return _modules; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _side;
    int _inset;
    QString _data;
    bool _encoded = false;
    std::optional<QrModules> _modules;
};

} // namespace qor_editors
