#include <nqsys/Sys.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(Sys, FoldersFollowTheRoot) {
    support::TempRoot root;
    EXPECT_EQ(sys::MachineRoot(), root.path());
    EXPECT_EQ(sys::SystemDirectory(), root.path() / "system");
    EXPECT_EQ(sys::DataDirectory(), root.path() / "data");
    EXPECT_EQ(sys::RegistryFile(), root.path() / "registry.reg");
}

TEST(Sys, WindowsPaths) {
    support::TempRoot root;
    EXPECT_EQ(sys::ToLinuxPath("/opt/nq\\Resources\\"), fs::path("/opt/nq/Resources/"));
    EXPECT_EQ(sys::ToLinuxPath("a\\\\b\\c.xml"), fs::path("a/b/c.xml"));
    EXPECT_EQ(sys::ToLinuxPath("C:\\Windows\\system32"), root.path() / "Windows/system32");
}

TEST(Sys, LanguageIds) {
    struct Case { const char* locale; unsigned short id; };
    const Case cases[] = {{"zh_CN.UTF-8", 0x0804}, {"zh-TW", 0x0404}, {"en_US.utf8", 0x0409},
                          {"C", 0x0409}, {"zh", 0x0804}, {"xx_YY", 0x0409}};
    for (const auto& c : cases) EXPECT_EQ(sys::LangIDFromLocale(c.locale), c.id) << c.locale;
}

TEST(Sys, ResolveCaseFindsTheExistingSpelling) {
    support::TempRoot root;
    root.write("system/TaskConfig.xml", "<a/>");
    EXPECT_EQ(sys::ResolveCase(root.path() / "SYSTEM/taskconfig.XML"), root.path() / "system/TaskConfig.xml");
    auto missing = root.path() / "system/none.xml";
    EXPECT_EQ(sys::ResolveCase(missing), missing);
}

TEST(Sys, AtomicWriteReplacesOrLeavesTheOldFile) {
    support::TempRoot root;
    auto file = root.path() / "system/a.xml";
    sys::WriteFileAtomic(file, "one");
    EXPECT_EQ(sys::ReadFile(file), "one");
    for (auto stage : {sys::WriteStage::Open, sys::WriteStage::Write, sys::WriteStage::Sync,
                       sys::WriteStage::Rename}) {
        sys::InjectWriteFailure(stage);
        try {
            sys::WriteFileAtomic(file, "two");
            ADD_FAILURE() << "write succeeded despite the injected failure";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::Error::kPathFileAccess);
            EXPECT_NE(e.description().find("a.xml"), std::string::npos);
        }
        sys::InjectWriteFailure(std::nullopt);
        EXPECT_EQ(sys::ReadFile(file), "one");
        int entries = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(file.parent_path())) ++entries;
        EXPECT_EQ(entries, 1) << "a temporary file was left behind";
    }
    sys::WriteFileAtomic(file, "two");
    EXPECT_EQ(sys::ReadFile(file), "two");
    EXPECT_THROW(sys::WriteFileAtomic(root.path() / "no/such/dir/x", "x"), com::Error);
    EXPECT_THROW(sys::ReadFile(root.path() / "missing"), com::Error);
}

TEST(Sys, ClockCanBeFixed) {
    com::Date fixed{2026, 1, 2, 3, 4, 5};
    sys::SetNow(fixed);
    EXPECT_EQ(sys::Now(), fixed);
    sys::SetNow(std::nullopt);
    EXPECT_GE(sys::Now().year, 2024);
}

TEST(Sys, StartProgramWithoutShell) {
    support::TempRoot root;
    auto out = root.path() / "out.txt";
    // The argument reaches the program as it is: no shell expands it.
    int rc = sys::StartProgram("/usr/bin/touch", {out.string() + " $(id)"}, true);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(fs::exists(out.string() + " $(id)"));
    EXPECT_THROW(sys::StartProgram("touch", {}, true), com::Error);
    EXPECT_THROW(sys::StartProgram(root.path() / "nothing", {}, true), com::Error);
}

}  // namespace
