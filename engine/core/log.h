#pragma once
// The debug log. Game code logs through these; the app decides where the lines go
// (stderr, and a file in the XDG state folder in a window run).
#include <spdlog/spdlog.h>

namespace eng::log {

// Routes engine and game log lines to stderr (always) and to `filePath` when not empty. The file
// is rotated: at 1 MiB it becomes `<name>.1.log` (two older files are kept).
void Init(const std::string& filePath, spdlog::level::level_enum level = spdlog::level::info);

// The log file in `folder` (created when missing): "<folder>/prankhouse.log", or "" when there
// is no folder or it cannot be made.
std::string FileInFolder(const std::string& folder);

template <typename... Args>
void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::error(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void Debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
    spdlog::debug(fmt, std::forward<Args>(args)...);
}

}  // namespace eng::log
