#pragma once

#include <view_framework/navigator.h>

#include <QWidget>

/// The fixed page shown in place of a view that could not be built. Its two texts are fixed,
/// not translated: the translations themselves may be what failed.
class CustomError final : public QWidget
{
    Q_OBJECT
public:
    explicit CustomError(QWidget *parent = nullptr);

    [[nodiscard]] static QString title();
    [[nodiscard]] static QString description();
};

/// For Navigator::setErrorViewFactory: logs why the page failed and shows a CustomError.
[[nodiscard]] ErrorViewFactory customErrorViewFactory();
