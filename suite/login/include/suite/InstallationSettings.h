#pragma once
// The settings of the installation: one file, "<install>/Config/setup.settings",
// of UTF-8 "key=value" lines (blank lines and lines starting with '#' are
// skipped; keys keep their case). It holds secrets (the login component's
// request pass phrase, the service user's password), so it must be readable
// by its owner only: a missing file, or one that its group or others may
// read, fails with com::Error whose description names the file and nothing
// of its content. Values are never logged.

#include <nq_suite_login_export.h>

#include <filesystem>
#include <map>
#include <string>

namespace suite {

class NQ_SUITE_LOGIN_EXPORT InstallationSettings {
public:
    // The installation folder the registry names (HKLM "SOFTWARE\Vestrel\NQ\V8.610\Install\CurrentInstPath"),
    // else the machine root's install/.
    // A registry that refuses the read fails in the user's words.
    static std::filesystem::path InstallFolder();
    static std::filesystem::path FileIn(const std::filesystem::path& installFolder);
    // Reads the file of `installFolder` (default: InstallFolder()).
    static InstallationSettings Read(const std::filesystem::path& installFolder = InstallFolder());

    // The value of `key`; empty when the file has none.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const { return values_.count(key) > 0; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
};

}  // namespace suite
