#pragma once

#include <orvane_embedding/embedding.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// An engine whose view is a plain child window: enough to drive the main window's life.

class TestEngine final : public UiEngine
{
public:
    PluginRegistrar *registrarForPlugin(const std::string &pluginName) override
    {
        requestedRegistrars.push_back(pluginName);
        return nullptr;
    }
    std::optional<std::intptr_t> processTopLevelMessage(const TopLevelMessage &message) override
    {
        if (message.message == claimedMessage)
            return claimedResult;
        return std::nullopt;
    }
    void reloadSystemFonts() override { ++fontReloads; }
    void setNextFrameCallback(std::function<void()> callback) override
    {
        _nextFrame = std::move(callback);
    }

    /// Delivers the next-frame callback, as the engine does after drawing.
    void drawFrame()
    {
        auto callback = std::move(_nextFrame);
        _nextFrame = {};
        if (callback)
            callback();
    }

    std::vector<std::string> requestedRegistrars;
    UINT claimedMessage = 0;
    std::intptr_t claimedResult = 0;
    int fontReloads = 0;

private:
    std::function<void()> _nextFrame;
};
