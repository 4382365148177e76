#pragma once

#include <host_common/host_start.h>

/// The process around the main window on Linux: the program already writes to the terminal
/// that started it and has no apartments; the loop is Qt's.
class LinuxHostProcess final : public HostProcess
{
public:
    LinuxHostProcess(int argc, char **argv)
        : _argc(argc)
        , _argv(argv)
    { }

    void PrepareConsole() override { }
    void EnterApartment() override { }
    void LeaveApartment() override { }
    [[nodiscard]] std::vector<std::string> CollectEntryArguments() override;
    void RunMessageLoop() override;

private:
    int _argc;
    char **_argv;
};
