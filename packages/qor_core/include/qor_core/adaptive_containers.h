#pragma once

#include <qor_constants/qor_constants.h>

#include <QPointer>
#include <QWidget>

#include <array>

class QHBoxLayout;

/// Centres a child in a row whose middle share of the width depends on the window's size
/// class: the whole width on small windows, else 1 : 10 : 1, 1 : 6 : 1 and 1 : 2 : 1 from normal
/// to extra large. The shares follow the window as it is resized.
class AdaptiveContainer : public QWidget
{
    Q_OBJECT
public:
    ~AdaptiveContainer() override;
    Q_DISABLE_COPY_MOVE(AdaptiveContainer)

    [[nodiscard]] QWidget *child() const { return _child; }
    [[nodiscard]] ScreenSize screenSize() const { return _screenSize; }
    /// The stretch of the left space, the child's share and the right space.
    [[nodiscard]] std::array<int, 3> shares() const;

protected:
    AdaptiveContainer(QWidget *child, bool onCard, QWidget *parent);

private:
    void applyScreenSize();

    QPointer<QWidget> _child;
    QHBoxLayout *_row = nullptr;
    ScreenSize _screenSize = ScreenSize::small;
    bool _hasApplied = false;
};

/// A form centred in its share of the window, always on a card.
class AdaptiveForm final : public AdaptiveContainer
{
    Q_OBJECT
public:
    explicit AdaptiveForm(QWidget *child, QWidget *parent = nullptr);
};

/// A row centred in its share of the window.
class AdaptiveRow final : public AdaptiveContainer
{
    Q_OBJECT
public:
    explicit AdaptiveRow(QWidget *child, QWidget *parent = nullptr);
};
