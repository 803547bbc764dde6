#pragma once
// A fresh, empty machine root for one test: created under the system's
// temporary folder, made the process's machine root, removed afterwards.

#include <filesystem>
#include <string>

namespace support {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes a file below the root, creating its folders.
    std::filesystem::path write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace support
