// A new, empty folder under the system's temporary folder, on every system
// (mkdtemp is POSIX only): a random name, made anew when it already exists.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

inline std::filesystem::path new_temp_folder(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path path = base / (prefix + std::to_string(random() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) return path;
        if (error) throw std::runtime_error("no temporary directory: " + error.message());
    }
    throw std::runtime_error("no temporary directory: every name was taken");
}
