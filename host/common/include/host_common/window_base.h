#pragma once

// What the start-up sequence and the main window need of a platform's window base.

#include <orvane_embedding/embedding.h>

#include <functional>

/// A position in logical pixels.
struct Point
{
    int x = 0;
    int y = 0;
};

/// A size in logical pixels.
struct Size
{
    int width = 0;
    int height = 0;
};

/// A rectangle by its edges, as a window's client area is reported.
struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

/// Asks the UI engine for the DPI of a monitor; window bases scale by it.
using MonitorDpiSource = std::function<unsigned(NativeMonitor)>;

/// Registers the platform plugins on a running engine.
using PluginRegistration = std::function<void(PluginRegistry &)>;
