#pragma once

// The embedding interface of the UI engine: what a host program may ask of the engine. It uses
// only standard types so that a host can be built and tested without the engine's toolkit.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Where the engine finds what it runs. Relative paths are taken from the program's folder.
struct EngineProject
{
    std::string assetsPath; ///< UTF-8
    std::string icuDataPath; ///< UTF-8
    std::string aotLibraryPath; ///< UTF-8: the application module
    std::vector<std::string> entryArguments; ///< UTF-8, handed to the application entry
};

/// A platform window: an HWND on Windows, the view widget's address elsewhere.
using NativeWindow = std::uintptr_t;
/// A platform monitor: an HMONITOR on Windows, the screen's address elsewhere.
using NativeMonitor = std::uintptr_t;

/// On Windows the host's window asks its content before it closes: it sends the content window
/// the registered window message of this name (`RegisterWindowMessageW`). A content that answers
/// non-zero turns the close down, and the window stays; a window that does not know the message
/// answers 0 and so never holds a close up.
inline constexpr wchar_t contentCloseQueryMessageName[] = L"OrvaneContentCloseQuery";

/// One message of a top-level window, in the shape of a window procedure's arguments.
struct TopLevelMessage
{
    NativeWindow window = 0;
    unsigned message = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
};

/// Defined by the engine; hosts only pass it on to the plugins' registration entries.
class PluginRegistrar;

/// Hands out one registrar per plugin name.
class PluginRegistry
{
public:
    virtual ~PluginRegistry() = default;
    /// The registrar for `pluginName`; null when the engine is not running.
    [[nodiscard]] virtual PluginRegistrar *registrarForPlugin(const std::string &pluginName) = 0;
};

/// A running engine.
class UiEngine : public PluginRegistry
{
public:
    /// Offers a top-level window message to the engine first; a result means it was handled.
    [[nodiscard]] virtual std::optional<std::intptr_t> processTopLevelMessage(
        const TopLevelMessage &message)
        = 0;
    virtual void reloadSystemFonts() = 0;
    /// Called once, on the UI thread, after the engine has drawn its next frame.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
};

/// The engine's view: the window in which it draws.
class UiView
{
public:
    virtual ~UiView() = default;
    [[nodiscard]] virtual NativeWindow nativeWindow() const = 0;
};

/// Owns an engine and its view; destroying it destroys both.
class UiViewController
{
public:
    virtual ~UiViewController() = default;
    /// Null when the engine could not be started.
    [[nodiscard]] virtual UiEngine *engine() = 0;
    /// Null when no view could be made.
    [[nodiscard]] virtual UiView *view() = 0;
    virtual void forceRedraw() = 0;
};

/// The engine's entry points for a host.
class UiEmbedding
{
public:
    virtual ~UiEmbedding() = default;
    /// Starts an engine on `project` with a view of `width` by `height` physical pixels. Never
    /// null; a failure shows as a controller without engine or view.
    [[nodiscard]] virtual std::unique_ptr<UiViewController> createViewController(
        int width, int height, const EngineProject &project)
        = 0;
    [[nodiscard]] virtual unsigned dpiForMonitor(NativeMonitor monitor) = 0;
    /// Re-attaches the engine's own output streams after the host opened a console.
    virtual void resyncOutputStreams() = 0;
};
