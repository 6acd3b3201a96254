#pragma once

#include <filesystem>
#include <string_view>

namespace devserver {

// The server's log: one line per event on standard output and in the data folder's server.log.
// Lines never carry passwords, codes, tokens or signatures; callers pass only what may be read.
class Log {
public:
    static void openFile(const std::filesystem::path &file);
    static void closeFile();
    static void line(std::string_view text);
};

} // namespace devserver
