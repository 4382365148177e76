#pragma once

#include <host_common/host_start.h>

/// The Windows process around the main window: the parent's console, the COM apartment, the
/// command line and the message loop.
class Win32HostProcess final : public HostProcess
{
public:
    explicit Win32HostProcess(UiEmbedding &embedding)
        : _embedding(embedding)
    { }

    void PrepareConsole() override;
    void EnterApartment() override;
    void LeaveApartment() override;
    [[nodiscard]] std::vector<std::string> CollectEntryArguments() override;
    void RunMessageLoop() override;

private:
    UiEmbedding &_embedding;
};
