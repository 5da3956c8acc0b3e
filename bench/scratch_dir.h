// A folder of a benchmark's own in the temporary directory: made empty and
// entered, so that the console's relative names find what is put in it; left
// and removed at the end.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : old_(std::filesystem::current_path()),
          path_(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directory(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_, path_;
};

}  // namespace bench
