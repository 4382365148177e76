#pragma once

#include <qor_interfaces/app_bar_interface.h>

/// The application's app-bar model: the shared app bar needs nothing beyond the interface.
class OrvaneAppBarModel final : public AppBarModelInterface
{
    Q_OBJECT
public:
    using AppBarModelInterface::AppBarModelInterface;
};
