// The early set-up's module globals, start-up and language.

#include "Module.h"

#include <suite/InstallationSettings.h>
#include <suite/LoginComponent.h>

#include <com/Error.h>
#include <com/Objects.h>
#include <com/Text.h>
#include <forms/WindowSystem.h>
#include <nqsys/Sys.h>

#include <algorithm>

namespace defs {

std::string gAccount, gOperator, gYear;
std::string gConfigPath, gSourcePath;
bool gConfigDirty = false;
bool gConfigDamaged = false;
std::string gComputerName;
std::string gDataServer;
std::shared_ptr<suite::ResourceServiceWrapper> gResService;
std::shared_ptr<suite::LanguagePackage> gLangPackage;
std::shared_ptr<suite::LanguageSetting> gLangSetting;
std::shared_ptr<suite::LanguageResources> gLangResources;

namespace {

constexpr const char* kEmptyConfig = "<?xml version='1.0' encoding='UTF-8'?><AlertConfig/>";
constexpr const char* kFileMissing = "文件不存在！";
constexpr const char* kServerKey = "source=";

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A file of the system directory, as the platform names it.
std::string SystemFile(const char* name) { return (sys::SystemDirectory() / name).string(); }

void LoadConfig() {
    gConfigDoc.emplace();
    gConfigDamaged = false;
    const sys::fs::path path = sys::ResolveCase(gConfigPath);
    std::error_code ec;
    const bool exists = sys::fs::exists(path, ec);
    if (exists && gConfigDoc->load(path)) return;
    gConfigDoc.emplace();
    gConfigDoc->loadXML(kEmptyConfig);
    if (!exists) return;
    // What cannot be read is kept as it is on disk until someone mends it.
    gConfigDamaged = true;
    SetResArgs({gConfigPath});
    ShowPlain(GetString("String.XQ.RX.Task.0126"));
}

void LoadSources() {
    gSourceDoc.emplace();
    if (gSourceDoc->load(gSourcePath)) return;
    gSourceDoc.emplace();
    ShowPlain(gSourcePath + kFileMissing);
}

// The connection string from the login component; nothing of a refused
// request is kept.
std::string FetchConnectionString() {
    const suite::InstallationSettings settings = suite::InstallationSettings::Read();
    auto login = com::CreateObject<suite::clsLogin>(suite::kLoginComponentProgId);
    login->SetcServer(gComputerName);
    std::string request = suite::kConnectStringCommand + settings.get(suite::kPassPhraseSetting) + login->cSerial();
    try {
        login->RemoteExec(request);
    } catch (...) {
        std::fill(request.begin(), request.end(), '\0');
        throw;
    }
    return request;
}

}  // namespace

void ResetGlobals() {
    ResetSharedGlobals();
    gAccount.clear();
    gOperator.clear();
    gYear.clear();
    gConfigPath.clear();
    gSourcePath.clear();
    gConfigDirty = false;
    gConfigDamaged = false;
    gComputerName.clear();
    gDataServer.clear();
    gResService.reset();
    gLangPackage.reset();
    gLangSetting.reset();
    gLangResources.reset();
}

// The early set-up has no login: its editor chooses account and year itself.
suite::LoginContextPtr EditorLogin() { return nullptr; }

// The early set-up shows a failure as a plain message.
const FailureStyle& LibraryFailureStyle() {
    static const FailureStyle style{forms::mb::kOk, ""};
    return style;
}

long ShowPlain(const std::string& prompt, long flags) { return ShowMessage(prompt, flags, "", "", 0); }

std::string InstallPathKey() { return std::string("SOFTWARE\\Vestrel\\NQ\\") + kVersion + "\\Install\\CurrentInstPath"; }

std::string InstallFolder() { return RegReadString(InstallPathKey(), ""); }

void InitEnvironment() {
    gConfigDirty = false;
    // Both documents afresh at every open: what a closed window discarded
    // must not come back, nor be written by the next save.
    gConfigPath = SystemFile("TaskConfig.xml");
    LoadConfig();
    gSourcePath = SystemFile("TaskSource.xml");
    LoadSources();

    gComputerName = Upper(sys::ComputerName());
    gConnString.clear();
    gDataServer.clear();
    gConnString = FetchConnectionString();

    const std::string lower = com::LowerAscii(gConnString);
    const auto at = lower.find(kServerKey);
    if (at == std::string::npos) {
        throw com::Error(kErrNoServerKey, ResString("String.XQ.RX.Task.0085"), "InitEnvironment");
    }
    const auto begin = at + std::char_traits<char>::length(kServerKey);
    const auto end = gConnString.find(';', begin);
    // The description never quotes the connection string: it may hold a password.
    if (end == std::string::npos) {
        throw com::Error(com::Error::kGeneric, ResString("String.XQ.RX.Task.0129"), "InitEnvironment");
    }
    gDataServer = gConnString.substr(begin, end - begin);
    if (gDataServer.empty()) {
        throw com::Error(kErrNoServerName, ResString("String.XQ.RX.Task.0128"), "InitEnvironment");
    }
}

std::string LanguageOfLangID(unsigned short langId) {
    switch (langId) {
    case 1028:
    case 3076:   // Hong Kong
    case 3136: return "zh-TW";
    case 2052:
    case 4100:
    case 5124: return "zh-CN";
    default: return "en-US";
    }
}

std::string GetLanguage() {
    std::string language =
        Upper(RegReadString(std::string("Software\\Wow6432Node\\Vestrel\\NQ\\") + kVersion + "\\Setup", "DefaultLanguage"));
    if (language.empty())
        language = RegReadString(std::string("Software\\Vestrel\\NQ\\") + kVersion + "\\Setup", "DefaultLanguage");
    if (!language.empty()) return language;
    return LanguageOfLangID(sys::SystemDefaultLangID());
}

bool SaveConfig() {
    if (gConfigDamaged) {
        SetResArgs({gConfigPath});
        throw com::Error(com::Error::kPathFileAccess, GetString("String.XQ.RX.Task.0127"), "SaveConfig");
    }
    const xml::Document& doc = Require(gConfigDoc);
    try {
        doc.save(gConfigPath);
        return true;
    } catch (const com::Error& e) {
        // A write can fail after the new file is in place (its folder not
        // flushed): what a restart reads decides whether the save is done.
        xml::Document written;
        if (written.load(sys::ResolveCase(gConfigPath)) && written.xml() == doc.xml()) return false;
        SetResArgs({gConfigPath, e.description()});
        throw com::Error(e.number(), GetString("String.XQ.RX.Task.0130"), "SaveConfig");
    }
}

std::string SavedNotFlushedText() {
    SetResArgs({gConfigPath});
    return GetString("String.XQ.RX.Task.0131");
}

ListWindowFactory& ListFactory() {
    static ListWindowFactory factory;
    return factory;
}

void SetListWindowFactory(ListWindowFactory factory) { ListFactory() = std::move(factory); }

}  // namespace defs
