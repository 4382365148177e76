#pragma once

#include <QLocale>
#include <QString>
#include <QWidget>

#include <optional>

/// The flag a language choice shows for `locale`: its country's code, or its language's when it
/// has none, with the languages below shown by one country's flag (English by GB, Chinese by
/// CN, Ukrainian by UA, Arabic by AE). None for a Chinese locale with a country: which script
/// it means is not for a flag to say.
[[nodiscard]] std::optional<QString> flagCodeForLocale(const QLocale &locale);

/// A small flag tile for a country code. No flag images ship with the application: GB and NL
/// are painted, any other code is shown as its two letters in a framed box.
class CountryFlag final : public QWidget
{
    Q_OBJECT
public:
    explicit CountryFlag(
        const QString &code, int width = 40, int height = 20, QWidget *parent = nullptr);

    /// Upper case, as shown.
    [[nodiscard]] const QString &code() const { return _code; }
    void setCode(const QString &code);

    [[nodiscard]] QSize sizeHint() const override { return _size; }
    [[nodiscard]] QSize minimumSizeHint() const override { return _size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _code;
    QSize _size;
};
