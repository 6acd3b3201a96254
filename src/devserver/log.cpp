/*
 * Writes each log line, prefixed with local time to the millisecond, to standard output and, while
 * a file is open, appended to that file as well. One process-wide mutex guards the file handle and
 * both writes, so lines from different threads never interleave. openFile may be called again to
 * switch files, and closeFile may be called when nothing is open.
 */
#include "log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace devserver {
namespace {

std::mutex g_mutex;
std::FILE *g_file = nullptr;

std::string stamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // Only the millisecond part of the epoch time is kept, e.g. 1712345678123 ms gives 123,
    // printed as ".123".
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // localtime_r fills the caller's own tm, so concurrent callers do not share the static buffer
    // that localtime uses.
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    char out[40];
    std::snprintf(out, sizeof out, "%s.%03d", buf, int(ms));
    return out;
}

} // namespace

void Log::openFile(const std::filesystem::path &file)
{
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    // When fopen fails, g_file stays null and line() writes to standard output alone.
    g_file = std::fopen(file.c_str(), "a");
}

void Log::closeFile()
{
    std::lock_guard lock(g_mutex);
    if (g_file)
        std::fclose(g_file);
    g_file = nullptr;
}

void Log::line(std::string_view text)
{
    std::string out = stamp();
    out += ' ';
    out += text;
    out += '\n';
    // The line is built before locking so formatting is not serialised; the lock is held across
    // both writes so each line stays whole in both places.
    std::lock_guard lock(g_mutex);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    if (g_file) {
        std::fwrite(out.data(), 1, out.size(), g_file);
        std::fflush(g_file);
    }
}

} // namespace devserver
