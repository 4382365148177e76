#pragma once

#include <orvane_embedding/embedding.h>

#include <windows.h>

/// The view of the test engine: a plain child window.
class TestView final : public UiView
{
public:
    explicit TestView(HWND window)
        : _window(window)
    { }
    NativeWindow nativeWindow() const override { return reinterpret_cast<NativeWindow>(_window); }

private:
    HWND _window;
};
