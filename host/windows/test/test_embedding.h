/*
 * A fake embedding that hands out TestViewController objects and records how it was called. Each
 * controller gets pointers to this object's controller and closeQueries members, so the embedding
 * has to outlive it and stay at the same address.
 */
#pragma once

#include "test_view_controller.h"

#include <orvane_embedding/embedding.h>

#include <memory>
#include <vector>

class TestEmbedding final : public UiEmbedding
{
public:
    std::unique_ptr<UiViewController> createViewController(
        int width, int height, const EngineProject &project) override
    {
        ++created;
        lastProject = project;
        lastWidth = width;
        lastHeight = height;
        return std::make_unique<TestViewController>(
            withEngine, withView, width, height, &controller, &closeQueries);
    }
    unsigned dpiForMonitor(NativeMonitor monitor) override
    {
        askedMonitors.push_back(monitor);
        return dpi;
    }
    void resyncOutputStreams() override { ++resyncs; }

    unsigned dpi = 96;
    // Read only at creation, like withView: a later change leaves an existing controller as it is.
    bool withEngine = true;
    bool withView = true;
    int created = 0;
    int resyncs = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    EngineProject lastProject;
    std::vector<NativeMonitor> askedMonitors;
    CloseQueries closeQueries;
    /// The live controller, if any.
    TestViewController *controller = nullptr;
};
