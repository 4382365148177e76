/*
 * Turns the program's arguments into a CommandLine in one pass from left to right, starting from
 * the struct's defaults and stopping at the first bad argument. The result holds either options or
 * an error text, so a caller tests the options before using them.
 */
#include "command_line.h"

#include <algorithm>

#if __has_include(<qor_shared_preferences/deployment_settings.h>)
#include <qor_shared_preferences/deployment_settings.h>
#define LOCAL_SERVICE_HAS_DEPLOYMENT_SETTINGS 1
#endif

namespace local_service {

std::string defaultPlaceholderToken()
{
#ifdef LOCAL_SERVICE_HAS_DEPLOYMENT_SETTINGS
    return std::string(deployment_settings::defaultLocalhostPlaceholderToken);
#else
    // The same default as the client's deployment setting; keep the two in step.
    return "858";
#endif
}

ParsedCommandLine parseCommandLine(const std::vector<std::string> &arguments)
{
    CommandLine options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it as an option. It fails only at the end of the list: `--data --help` names a file
        // called "--help".
        const auto value = [&](std::string &into) {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--test-controls") {
            options.testControls = true;
        } else if (argument == "--port") {
            std::string text;
            // Length and digits are checked before std::stoi, which therefore cannot throw: five
            // digits reach at most 99999, and 65536 is refused by the last test.
            if (!value(text) || text.empty() || text.size() > 5
                || !std::all_of(
                    text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })
                || std::stoi(text) > 65535)
                return {std::nullopt, "--port needs a number from 0 to 65535"};
            options.port = std::stoi(text);
        } else if (argument == "--data") {
            if (!value(options.dataFile) || options.dataFile.empty())
                return {std::nullopt, "--data needs a file"};
        } else if (argument == "--placeholder-token") {
            // Unlike --data, an empty value is valid here, so only a missing one is refused.
            if (!value(options.placeholderToken))
                return {std::nullopt, "--placeholder-token needs a value (empty: accept none)"};
        } else {
            return {std::nullopt, "unknown argument: " + argument};
        }
    }
    return {options, {}};
}

const char *usageText()
{
    return "usage: local_service [--port N] [--data FILE] [--test-controls] "
           "[--placeholder-token T]\n"
           "  --port N               listen on 127.0.0.1:N (default 8080; 0 picks a free port)\n"
           "  --data FILE            seed the store from FILE instead of the demo fixture\n"
           "  --test-controls        serve the loopback-only fault injection at /__control\n"
           "  --placeholder-token T  the localhost environment's token (empty: accept none)\n";
}

} // namespace local_service
