#pragma once

#include <host_common/window_base.h>

#include <memory>
#include <utility>

/// The program's main window: a platform window base that runs the UI engine as its content.
/// It stays hidden until the engine has drawn its first frame, so the user never sees an
/// empty window.
///
/// `WindowBase` is `Win32Window` on Windows and `QtWindow` elsewhere. Each names its `Message`
/// and `MessageResult`, says whether a message goes to the engine's top-level hook
/// (`ToTopLevelMessage`, `FromEngineResult`) and which message announces a font change.
template<typename WindowBase>
class EngineWindow : public WindowBase
{
public:
    EngineWindow(
        UiEmbedding &embedding, const EngineProject &project, PluginRegistration registerPlugins)
        : WindowBase(
            [&embedding](NativeMonitor monitor) { return embedding.dpiForMonitor(monitor); })
        , _embedding(embedding)
        , _project(project)
        , _registerPlugins(std::move(registerPlugins))
    { }

    // The engine goes before the base destroys the window, so nothing of it is touched twice.
    ~EngineWindow() override { _viewController.reset(); }

    EngineWindow(const EngineWindow &) = delete;
    EngineWindow &operator=(const EngineWindow &) = delete;

protected:
    typename WindowBase::MessageResult HandleMessage(
        const typename WindowBase::Message &message) override
    {
        if (_viewController) {
            if (const auto topLevel = WindowBase::ToTopLevelMessage(message)) {
                if (const auto result
                    = _viewController->engine()->processTopLevelMessage(*topLevel))
                    return WindowBase::FromEngineResult(*result);
            }
        }
        if (WindowBase::IsFontChange(message) && _viewController)
            _viewController->engine()->reloadSystemFonts();
        return WindowBase::HandleMessage(message);
    }

    bool AfterOpen() override
    {
        if (!WindowBase::AfterOpen())
            return false;
        const auto frame = this->ClientBounds();
        _viewController = _embedding.createViewController(
            frame.right - frame.left, frame.bottom - frame.top, _project);
        if (!_viewController || !_viewController->engine() || !_viewController->view())
            return false;
        if (_registerPlugins)
            _registerPlugins(*_viewController->engine());
        this->EmbedContent(_viewController->view()->nativeWindow());
        // The engine owns the callback and this window owns the engine, so `this` outlives it.
        _viewController->engine()->setNextFrameCallback([this] { this->Reveal(); });
        _viewController->forceRedraw();
        return true;
    }

    void BeforeClose() override
    {
        // Forget the controller before destroying it: destruction can route messages back here.
        auto controller = std::move(_viewController);
        controller.reset();
    }

private:
    UiEmbedding &_embedding;
    EngineProject _project;
    PluginRegistration _registerPlugins;
    std::unique_ptr<UiViewController> _viewController;
};
