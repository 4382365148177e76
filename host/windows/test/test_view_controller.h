/*
 * A fake view controller with a real child window, so the question before closing travels as an
 * actual window message. The constructor builds the requested halves, subclasses the window and
 * publishes the controller through the observer pointer, which the destructor resets to null.
 * viewProcedure answers the close question from the shared CloseQueries and passes other messages
 * to the saved procedure.
 */
#pragma once

#include "test_engine.h"
#include "test_view.h"

#include <orvane_embedding/embedding.h>

#include <windows.h>

#include <functional>
#include <memory>

/// How the test view answers when its window asks before closing.
struct CloseQueries
{
    bool refuse = false;
    int asked = 0;
    /// Runs while the view decides, as the user's question would.
    std::function<void()> whileAsked;
};

class TestViewController final : public UiViewController
{
public:
    // Both pointers are borrowed and have to stay valid for the controller's whole life. Without
    // withView no window is made and view() returns null.
    TestViewController(bool withEngine, bool withView, int width, int height,
        TestViewController **observer, CloseQueries *closeQueries)
        : _observer(observer)
        , _closeQueries(closeQueries)
    {
        if (withEngine)
            _engine = std::make_unique<TestEngine>();
        if (withView) {
            // Parked under the message-only parent until the main window takes it.
            _window = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
            // The static control's own procedure answers everything but the close question.
            SetWindowLongPtrW(_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            // The user data is already set here, so viewProcedure finds its controller from the
            // first message it gets.
            staticProcedure() = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                _window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&viewProcedure)));
            _view = std::make_unique<TestView>(_window);
        }
        *_observer = this;
    }
    // The window goes while the members are still alive, since DestroyWindow sends messages that
    // reach viewProcedure.
    ~TestViewController() override
    {
        if (_window)
            DestroyWindow(_window);
        *_observer = nullptr;
    }

    UiEngine *engine() override { return _engine.get(); }
    UiView *view() override { return _view.get(); }
    void forceRedraw() override { ++redraws; }

    TestEngine *testEngine() { return _engine.get(); }
    HWND viewWindow() const { return _window; }
    int redraws = 0;

private:
    static WNDPROC &staticProcedure()
    {
        static WNDPROC procedure = nullptr;
        return procedure;
    }

    static LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        // Registering the same name gives the same id everywhere, so sender and view need only
        // share the string.
        static const UINT closeQuery = RegisterWindowMessageW(contentCloseQueryMessageName);
        auto *self
            = reinterpret_cast<TestViewController *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == closeQuery && self && self->_closeQueries) {
            // After whileAsked returns, only this reference is used, not self, so the callback may
            // destroy the controller. refuse is read last, so the callback can also change the
            // answer.
            CloseQueries &queries = *self->_closeQueries;
            ++queries.asked;
            if (queries.whileAsked)
                queries.whileAsked();
            return queries.refuse ? 1 : 0;
        }
        return CallWindowProcW(staticProcedure(), window, message, wparam, lparam);
    }

    TestViewController **_observer;
    CloseQueries *_closeQueries;
    std::unique_ptr<TestEngine> _engine;
    std::unique_ptr<TestView> _view;
    HWND _window = nullptr;
};
