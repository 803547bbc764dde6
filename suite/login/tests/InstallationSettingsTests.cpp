// Where the installation's settings are found.

#include <suite/InstallationSettings.h>

#include <com/Error.h>
#include <registry/Registry.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

namespace {

constexpr const char* kKey = "SOFTWARE\\Vestrel\\NQ\\V8.610\\Install\\CurrentInstPath";

TEST(InstallationSettings, TheFolderIsTheRegistrysElseTheRootsAndARefusedReadIsSaidInChinese) {
    const support::TempRoot root;
    EXPECT_EQ(suite::InstallationSettings::InstallFolder(), root.path() / "install");
    registry::SetString(registry::Root::LocalMachine, kKey, "", (root.path() / "elsewhere").string());
    EXPECT_EQ(suite::InstallationSettings::InstallFolder(), root.path() / "elsewhere");

    // Removed however the test ends: a hook left behind refuses every later test's registry.
    struct Unhook {
        ~Unhook() { registry::InjectFailure({}); }
    } unhook;
    registry::InjectFailure([](std::string_view) { return registry::ERROR_ACCESS_DENIED; });
    try {
        suite::InstallationSettings::InstallFolder();
        ADD_FAILURE() << "read despite the refusal";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.description().rfind("无法从注册表读取安装文件夹", 0), 0u) << e.description();
        EXPECT_NE(e.description().find(kKey), std::string::npos) << e.description();
    }
}

}  // namespace
