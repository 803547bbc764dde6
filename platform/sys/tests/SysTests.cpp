/*
 * Checks the sys functions against real files, environment variables and child processes. Tests
 * that touch files hold a support::TempRoot, whose path they expect MachineRoot to return. The
 * injected write fault, the fixed clock, the environment and the current folder belong to the
 * whole process, so a test that changes one puts it back before it ends. ExpectRefusedAt and
 * Entries serve the write tests: one provokes a failure at a chosen stage, the other counts what
 * is left in the folder.
 */
#include <nqsys/Sys.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Its address lies in the test program itself, which gives LibraryFolder something to find there.
void ProgramAnchor() {}

TEST(Sys, FoldersFollowTheRoot) {
    support::TempRoot root;
    EXPECT_EQ(sys::MachineRoot(), root.path());
    EXPECT_EQ(sys::SystemDirectory(), root.path() / "system");
    EXPECT_EQ(sys::DataDirectory(), root.path() / "data");
    EXPECT_EQ(sys::RegistryFile(), root.path() / "registry.reg");
}

TEST(Sys, WindowsPaths) {
    support::TempRoot root;
    // No drive prefix, so the machine root stays out of it; the trailing separator survives.
    EXPECT_EQ(sys::ToLinuxPath("/opt/nq\\Resources\\"), fs::path("/opt/nq/Resources/"));
    EXPECT_EQ(sys::ToLinuxPath("a\\\\b\\c.xml"), fs::path("a/b/c.xml"));
    // With a drive prefix the rest of the path hangs below the machine root.
    EXPECT_EQ(sys::ToLinuxPath("C:\\Windows\\system32"), root.path() / "Windows/system32");
}

TEST(Sys, LanguageIds) {
    struct Case { const char* locale; unsigned short id; };
    // Covers a codeset suffix, a hyphen as separator, the fallback for bare "zh", and the default
    // for names the table lacks.
    const Case cases[] = {{"zh_CN.UTF-8", 0x0804}, {"zh-TW", 0x0404}, {"en_US.utf8", 0x0409},
                          {"C", 0x0409}, {"zh", 0x0804}, {"xx_YY", 0x0409}};
    for (const auto& c : cases) EXPECT_EQ(sys::LangIDFromLocale(c.locale), c.id) << c.locale;
}

// LC_ALL before LC_MESSAGES before LANG, as the C library reads them.
TEST(Sys, SystemLanguageFromTheEnvironment) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved;
    // Copies the values, since setenv and unsetenv may invalidate what getenv returned. nullopt
    // keeps "unset" apart from "empty".
    for (const char* n : names) saved.push_back(std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt);
    struct Case { const char* all; const char* messages; const char* lang; unsigned short id; };
    // Each row sets the three variables, nullptr meaning unset. The row with two empty strings
    // shows that an empty variable is passed over and LANG decides.
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", 0x0804},
        {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", 0x0409},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", 0x0404},
        {"", "", "zh_HK", 0x0c04},
        {nullptr, nullptr, nullptr, 0x0409},
    };
    for (const auto& c : cases) {
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) setenv(names[i], values[i], 1);
            else unsetenv(names[i]);
        }
        EXPECT_EQ(sys::SystemDefaultLangID(), c.id) << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
    }
    // Restores the environment for the tests that follow, removing the variables that were unset
    // before.
    for (int i = 0; i < 3; ++i) {
        if (saved[static_cast<size_t>(i)]) setenv(names[i], saved[static_cast<size_t>(i)]->c_str(), 1);
        else unsetenv(names[i]);
    }
}

TEST(Sys, LibraryFolderOfAProgramStartedByName) {
    support::TempRoot root;
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    // The system layer's code lies in its library, this test's in its program.
    EXPECT_TRUE(fs::exists(sys::LibraryFolder(reinterpret_cast<const void*>(&sys::Now)) / "libnq_sys.so"));
    // For code in the program, the kernel's link to the executable is the expected source.
    EXPECT_EQ(sys::LibraryFolder(reinterpret_cast<const void*>(&ProgramAnchor)), exe.parent_path());

    // A program started by its bare name (as along PATH) in another folder.
    const fs::path probe = NQ_SYS_FOLDER_PROBE;
    const fs::path out = root.path() / "folder.txt";
    std::string name = probe.filename().string(), outArg = out.string();
    // argv[0] is the bare file name, while the spawn below gets the probe's path. The probe thus
    // cannot find its folder from the name it was started with.
    char* argv[] = {name.data(), outArg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child starts in the temporary root, so looking up the bare name in its current folder
    // would fail too.
    posix_spawn_file_actions_addchdir_np(&actions, root.path().c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, probe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The probe returns 2 on a wrong argument count, so status 0 shows it got as far as writing
    // its answer.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The probe's own path may run through symbolic links, so it is resolved before comparing.
    EXPECT_EQ(sys::ReadFile(out), fs::canonical(probe).parent_path().string());
}

TEST(Sys, ResolveCaseFindsTheExistingSpelling) {
    support::TempRoot root;
    root.write("system/TaskConfig.xml", "<a/>");
    // Both the folder and the file name differ in case, so each component needs its own scan.
    EXPECT_EQ(sys::ResolveCase(root.path() / "SYSTEM/taskconfig.XML"), root.path() / "system/TaskConfig.xml");
    auto missing = root.path() / "system/none.xml";
    // "system" matches but "none.xml" does not, and the path comes back as given.
    EXPECT_EQ(sys::ResolveCase(missing), missing);
}

// `write` of ".../a.xml" with a failure injected at `stage`: error 75 naming the file.
void ExpectRefusedAt(sys::WriteStage stage, const std::function<void()>& write) {
    // The fault stays set until cleared, so it covers whatever `write` does.
    sys::InjectWriteFailure(stage);
    try {
        write();
        ADD_FAILURE() << "write succeeded despite the injected failure";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kPathFileAccess);
        EXPECT_NE(e.description().find("a.xml"), std::string::npos);
    }
    // Without this, later writes in the same process would fail as well.
    sys::InjectWriteFailure(std::nullopt);
}

int Entries(const fs::path& folder) {
    int entries = 0;
    // directory_iterator lists names that begin with a dot, so a forgotten temporary ".a.xml.…"
    // would be counted.
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder)) ++entries;
    return entries;
}

TEST(Sys, AtomicWriteReplacesOrLeavesTheOldFile) {
    support::TempRoot root;
    auto file = root.path() / "system/a.xml";
    sys::WriteFileAtomic(file, "one");
    EXPECT_EQ(sys::ReadFile(file), "one");
    // SyncFolder is left out because it strikes after the rename, when the old file is already
    // replaced; it has its own test below.
    for (auto stage : {sys::WriteStage::Open, sys::WriteStage::Write, sys::WriteStage::Sync,
                       sys::WriteStage::Rename}) {
        ExpectRefusedAt(stage, [&] { sys::WriteFileAtomic(file, "two"); });
        EXPECT_EQ(sys::ReadFile(file), "one");
        EXPECT_EQ(Entries(file.parent_path()), 1) << "a temporary file was left behind";
    }
    sys::WriteFileAtomic(file, "two");
    EXPECT_EQ(sys::ReadFile(file), "two");
    // The folder does not exist, so creating the temporary file fails without any injected fault.
    EXPECT_THROW(sys::WriteFileAtomic(root.path() / "no/such/dir/x", "x"), com::Error);
    EXPECT_THROW(sys::ReadFile(root.path() / "missing"), com::Error);
}

TEST(Sys, PlainWriteReplacesInPlaceAndLeavesNoUnfinishedFile) {
    support::TempRoot root;
    auto file = root.path() / "system/a.xml";
    // The first text is the longer one on purpose: without truncation, "two" written over it would
    // read "twoonger first text".
    sys::WriteFile(file, "a longer first text");
    sys::WriteFile(file, "two");
    EXPECT_EQ(sys::ReadFile(file), "two");
    // A file that could not be opened is as it was; one begun is removed.
    for (auto [stage, kept] : {std::pair{sys::WriteStage::Open, true}, std::pair{sys::WriteStage::Write, false}}) {
        ExpectRefusedAt(stage, [&] { sys::WriteFile(file, "three"); });
        EXPECT_EQ(fs::exists(file), kept);
        if (kept) {
            EXPECT_EQ(sys::ReadFile(file), "two");
        }
        EXPECT_EQ(Entries(file.parent_path()), kept ? 1 : 0) << "nothing else is left behind";
        // Puts the file back for the next round, and shows that writing works again once the fault
        // is cleared.
        sys::WriteFile(file, "two");
    }
    EXPECT_THROW(sys::WriteFile(root.path() / "no/such/dir/x", "x"), com::Error);
}

TEST(Sys, AtomicWriteFailingOnlyToFlushTheFolderSaysTheFileIsWritten) {
    support::TempRoot root;
    auto file = root.write("system/a.xml", "one");
    sys::InjectWriteFailure(sys::WriteStage::SyncFolder);
    try {
        sys::WriteFileAtomic(file, "two");
        ADD_FAILURE() << "write succeeded despite the injected failure";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kPathFileAccess);
        // The closing quote and colon tie the file name to the reason, so the caller can tell this
        // case from a write that left the old file.
        EXPECT_NE(e.description().find("a.xml': written, but the folder could not be flushed"), std::string::npos)
            << e.description();
    }
    sys::InjectWriteFailure(std::nullopt);
    // Despite the error, the new text is in place.
    EXPECT_EQ(sys::ReadFile(file), "two");
    EXPECT_EQ(Entries(file.parent_path()), 1);
    // A bare file name: the folder to flush is the current one.
    const fs::path cwd = fs::current_path();
    // The current folder is process-wide, so it is changed only around the one write that needs
    // it.
    fs::current_path(file.parent_path());
    sys::WriteFileAtomic("b.xml", "three");
    fs::current_path(cwd);
    EXPECT_EQ(sys::ReadFile(file.parent_path() / "b.xml"), "three");
}

TEST(Sys, ClockCanBeFixed) {
    // The fields run from year to second: 2 January 2026, 03:04:05.
    com::Date fixed{2026, 1, 2, 3, 4, 5};
    sys::SetNow(fixed);
    EXPECT_EQ(sys::Now(), fixed);
    sys::SetNow(std::nullopt);
    // Real time has no exact expected value, so a lower bound on the year shows that the fixed
    // date is gone.
    EXPECT_GE(sys::Now().year, 2024);
}

TEST(Sys, StartProgramWithoutShell) {
    support::TempRoot root;
    auto out = root.path() / "out.txt";
    // The argument reaches the program as it is: no shell expands it.
    int rc = sys::StartProgram("/usr/bin/touch", {out.string() + " $(id)"}, true);
    EXPECT_EQ(rc, 0);
    // A shell would have replaced "$(id)" by the command's output; here it is literally part of
    // the file name.
    EXPECT_TRUE(fs::exists(out.string() + " $(id)"));
    // A bare name is refused with and without waiting, although touch could be found along PATH.
    EXPECT_THROW(sys::StartProgram("touch", {}, true), com::Error);
    EXPECT_THROW(sys::StartProgram("touch", {}), com::Error);
    EXPECT_THROW(sys::StartProgram(root.path() / "nothing", {}, true), com::Error);
}

// A program started without waiting runs, and once it has ended it leaves no
// zombie behind: its entry in /proc goes, and it is no child left to wait for.
TEST(Sys, StartedProgramIsReapedWhenItEnds) {
    support::TempRoot root;
    std::vector<pid_t> pids;
    for (int i = 0; i < 3; ++i) {
        auto out = root.path() / ("out" + std::to_string(i));
        // `wait` defaults to false, so the result is the process id rather than an exit status.
        pids.push_back(sys::StartProgram("/usr/bin/touch", {out.string()}));
        ASSERT_GT(pids.back(), 0);
    }
    // One limit of ten seconds for all three programs together, so a missing reap fails the test
    // instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (size_t i = 0; i < pids.size(); ++i) {
        // A zombie keeps its /proc entry until it is waited for, so the entry disappearing shows
        // that the reaping took place.
        const fs::path entry = "/proc/" + std::to_string(pids[i]);
        while (fs::exists(entry) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Only for the failure message: the stat line shows the state of a process that lingers.
        std::string state;
        if (std::ifstream stat(entry / "stat"); stat) std::getline(stat, state);
        EXPECT_FALSE(fs::exists(entry)) << "still in /proc: " << state;
        // WNOHANG keeps the call from blocking should the child still be running.
        const pid_t waited = ::waitpid(pids[i], nullptr, WNOHANG);
        // Saved at once, before the checks below can change errno.
        const int err = errno;
        EXPECT_EQ(waited, -1);
        EXPECT_EQ(err, ECHILD);
        // The programs did their work and were not merely started and reaped.
        EXPECT_TRUE(fs::exists(root.path() / ("out" + std::to_string(i))));
    }
}

}  // namespace
