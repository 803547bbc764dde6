// Reading the installation's settings. Messages name the file only: its
// values are secrets.

#include <suite/InstallationSettings.h>

#include <com/Error.h>
#include <com/Text.h>
#include <nqsys/Sys.h>
#include <registry/Registry.h>

#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace suite {

namespace fs = std::filesystem;

fs::path InstallationSettings::InstallFolder() {
    constexpr const char* kKey = "SOFTWARE\\Vestrel\\NQ\\V8.610\\Install\\CurrentInstPath";
    std::optional<std::string> folder;
    try {
        folder = registry::ReadString(registry::Root::LocalMachine, kKey, "");
    } catch (const com::Error& e) {
        // Said in the user's words like the file's own failures; the
        // platform's reason follows.
        throw com::Error(
            e.number(),
            std::string("无法从注册表读取安装文件夹（HKEY_LOCAL_MACHINE\\") + kKey + "）：" + e.description(),
            "InstallationSettings");
    }
    if (folder && !com::TrimBlanks(*folder).empty()) return sys::ToLinuxPath(*folder);
    return sys::MachineRoot() / "install";
}

fs::path InstallationSettings::FileIn(const fs::path& installFolder) {
    return installFolder / "Config" / "setup.settings";
}

InstallationSettings InstallationSettings::Read(const fs::path& installFolder) {
    InstallationSettings s;
    s.file_ = sys::ResolveCase(FileIn(installFolder));
    struct stat st {};
    if (::stat(s.file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw com::Error(com::Error::kFileNotFound, "安装的设置文件不存在：" + s.file_.string(),
                         "InstallationSettings");
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw com::Error(com::Error::kPathFileAccess,
                         "安装的设置文件只能由其所有者读取，请收回其他用户的权限：" + s.file_.string(),
                         "InstallationSettings");
    std::string content;
    try {
        content = sys::ReadFile(s.file_);
    } catch (const com::Error&) {
        throw com::Error(com::Error::kPathFileAccess,
                         "无法读取安装的设置文件：" + s.file_.string(),
                         "InstallationSettings");
    }
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
    std::istringstream in(content);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed(com::TrimBlanks(line));
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const auto eq = trimmed.find('=');
        if (eq == std::string::npos) continue;
        const std::string key(com::TrimBlanks(trimmed.substr(0, eq)));
        if (!key.empty() && !s.values_.count(key)) s.values_[key] = std::string(com::TrimBlanks(trimmed.substr(eq + 1)));
    }
    return s;
}

std::string InstallationSettings::get(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

}  // namespace suite
