#pragma once

#include <qor_core_support/change_notifier.h>

/// The model behind the application bar. Silent once disposed; disposing twice does nothing.
class AppBarModelInterface : public ChangeNotifier
{
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;
};
