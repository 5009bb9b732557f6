/*
 * Builds the logger that the header's templates write through. Init gathers a stderr sink and,
 * given a path, a rotating file sink, then installs both as spdlog's default logger. FileInFolder
 * yields such a path or an empty string, which Init takes as stderr only.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <filesystem>

namespace eng::log {

namespace {
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kOldFiles = 2;
}  // namespace

std::string FileInFolder(const std::string& folder) {
    if (folder.empty()) return "";
    std::error_code ec;
    // With an error_code a failure comes back as a value instead of an exception; a folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) return "";
    return (std::filesystem::path(folder) / "prankhouse.log").string();
}

void Init(const std::string& filePath, spdlog::level::level_enum level) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!filePath.empty()) {
        try {
            sinks.push_back(
                std::make_shared<spdlog::sinks::rotating_file_sink_mt>(filePath, kMaxFileBytes, kOldFiles));
        } catch (const spdlog::spdlog_ex& e) {
            // Goes through the previous default logger, as the new one is installed only below.
            spdlog::warn("log file {} not opened: {}", filePath, e.what());
        }
    }
    auto logger = std::make_shared<spdlog::logger>("prankhouse", sinks.begin(), sinks.end());
    logger->set_level(level);
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    spdlog::set_default_logger(logger);
}

}  // namespace eng::log
