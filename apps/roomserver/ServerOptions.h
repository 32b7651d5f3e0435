#pragma once
// Command-line options of the room server.
#include <string>
#include <vector>

#include "platform/rooms/ServerSettings.h"

struct ServerOptions {
    platform::rooms::ServerSettings settings;
    bool help = false;
    std::string error; // set when the command line is wrong
};

ServerOptions ParseServerOptions(const std::vector<std::string>& args);
const char* ServerUsage();
