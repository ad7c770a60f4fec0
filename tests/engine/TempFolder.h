// A folder of a test's own in the temporary folder, removed at the end.
#pragma once
#include <windows.h>

#include <filesystem>
#include <string>

struct TTempFolder {
    std::filesystem::path Path;
    explicit TTempFolder(const std::string& prefix) {
        Path = std::filesystem::temp_directory_path() /
               (prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
        std::filesystem::create_directories(Path);
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
};
