#pragma once

#include <optional>
#include <string>
#include <vector>

namespace local_service {

/// The localhost environment's placeholder token: the client sends it after a sign-in through
/// that environment, so the service accepts it besides the tokens it issued.
[[nodiscard]] std::string defaultPlaceholderToken();

struct CommandLine
{
    int port = 8080;
    std::string dataFile; // empty: the demo fixture
    bool testControls = false;
    std::string placeholderToken = defaultPlaceholderToken();
    bool help = false;
};

/// The options of `local_service [--port N] [--data FILE] [--test-controls]
/// [--placeholder-token T]`, or the text of what is wrong with them.
struct ParsedCommandLine
{
    std::optional<CommandLine> options;
    std::string error;
};
[[nodiscard]] ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments);

[[nodiscard]] const char *usageText();

} // namespace local_service
