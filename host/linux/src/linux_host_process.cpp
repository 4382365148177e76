#include <host_linux/linux_host_process.h>

#include <QCoreApplication>

std::vector<std::string> LinuxHostProcess::CollectEntryArguments()
{
    // Arguments arrive as the bytes the caller gave; on this platform those are UTF-8.
    std::vector<std::string> arguments;
    for (int i = 1; i < _argc; ++i)
        arguments.emplace_back(_argv[i] ? _argv[i] : "");
    return arguments;
}

void LinuxHostProcess::RunMessageLoop()
{
    QCoreApplication::exec();
}
