/*
 * Serves folders, host name, language, paths, file access, the clock and program starts from POSIX
 * and std::filesystem calls. The machine root, the fixed clock and the injected write fault are
 * process-wide, and one mutex guards them. Folders and drive paths ask MachineRoot at each call,
 * so a new root takes effect at once. Both write functions read the fault once on entry, share
 * WriteAll and report through WriteFailed. Failed reads, writes and starts throw com::Error, while
 * the lookups fall back to a default.
 */
#include <nqsys/Sys.h>

#include <com/Text.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sys {

namespace {

// Guards the three values below. It is not recursive: code that holds it must not call
// MachineRoot, Now or InjectedFault.
std::mutex gMutex;
std::optional<fs::path> gRoot;
std::optional<com::Date> gNow;
// Stays in force for every write until it is set anew or cleared.
std::optional<WriteStage> gFault;

}  // namespace

fs::path MachineRoot() {
    std::lock_guard lock(gMutex);
    if (gRoot) return *gRoot;
    // An NQ_ROOT that is set but empty counts as unset.
    if (const char* env = std::getenv("NQ_ROOT"); env && *env) return fs::path(env);
    return fs::path(NQ_DEFAULT_ROOT);
}

void SetMachineRoot(const fs::path& root) {
    std::lock_guard lock(gMutex);
    gRoot = root;
}

fs::path SystemDirectory() { return MachineRoot() / "system"; }
fs::path DataDirectory() { return MachineRoot() / "data"; }
fs::path RegistryFile() { return MachineRoot() / "registry.reg"; }

fs::path LibraryFolder(const void* address) {
    Dl_info info{};
    link_map* map = nullptr;
    // dladdr1 also yields the link map, which tells the program from a library. An address in no
    // loaded object gives the current folder.
    if (dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !info.dli_fname)
        return fs::current_path();
    std::error_code ec;
    // The program itself is known only by the name it was started with (a
    // bare name found along PATH, or relative to a folder since left): its
    // file is the one the kernel names.
    if (map && map->l_name && !*map->l_name) {
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) return exe.parent_path();
    }
    // Follows symbolic links, so a library reached through a link gives the folder of the real
    // file.
    fs::path p = fs::canonical(fs::path(info.dli_fname), ec);
    if (ec) p = fs::path(info.dli_fname);
    return p.parent_path();
}

std::string ComputerName() {
    char buf[256] = {};
    // The last byte is held back, so the zero fill ends the name even when it is cut short.
    if (gethostname(buf, sizeof buf - 1) != 0) return "LOCALHOST";
    std::string name(buf);
    // Keeps the first label: "pc7.lab" ends as "PC7".
    if (auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    for (auto& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name.empty() ? "LOCALHOST" : name;
}

unsigned short LangIDFromLocale(std::string_view locale) {
    std::string l = com::LowerAscii(locale);
    // The table compares whole tags, so codeset and modifier must go first: "zh_CN.UTF-8" becomes
    // "zh_cn" and gives 0x0804.
    if (auto dot = l.find_first_of(".@"); dot != std::string::npos) l.resize(dot);
    std::replace(l.begin(), l.end(), '-', '_');
    struct Entry { const char* tag; unsigned short id; };
    static const Entry kTable[] = {
        {"zh_cn", 0x0804}, {"zh_sg", 0x1004}, {"zh_tw", 0x0404}, {"zh_hk", 0x0c04},
        {"zh_mo", 0x1404}, {"en_us", 0x0409}, {"en_gb", 0x0809}, {"ja_jp", 0x0411},
        {"ko_kr", 0x0412}, {"de_de", 0x0407}, {"fr_fr", 0x040c},
    };
    for (const auto& e : kTable)
        if (l == e.tag) return e.id;
    // Catches Chinese tags outside the table, such as plain "zh". It must follow the table, or
    // "zh_tw" would lose its 0x0404.
    if (l.rfind("zh", 0) == 0) return 0x0804;
    return 0x0409;
}

unsigned short SystemDefaultLangID() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first usable value decides, even one the table lacks: LC_ALL=xx_YY gives 0x0409
        // whatever LANG says.
        if (v && *v && std::strcmp(v, "C") != 0 && std::strcmp(v, "POSIX") != 0) return LangIDFromLocale(v);
    }
    return 0x0409;
}

fs::path ToLinuxPath(std::string_view windowsPath) {
    std::string s(windowsPath);
    std::replace(s.begin(), s.end(), '\\', '/');
    bool drive = s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
    if (drive) s = s.substr(2);
    std::string out;
    for (char c : s) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    if (drive) {
        fs::path root = MachineRoot();
        while (!out.empty() && out.front() == '/') out.erase(out.begin());
        // The leading slashes are gone by now because joining an absolute path would discard the
        // root. "C:\" alone gives the root itself.
        return out.empty() ? root : root / out;
    }
    return fs::path(out);
}

fs::path ResolveCase(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    fs::path result = path.is_absolute() ? path.root_path() : fs::path();
    for (const auto& part : path.relative_path()) {
        fs::path candidate = result / part;
        // A component is tried as written first; its folder is scanned only when that fails.
        if (!fs::exists(candidate, ec)) {
            // A relative path starts with an empty result, which cannot be listed; "." stands in
            // for the scan only and does not enter the returned path.
            fs::path dir = result.empty() ? fs::path(".") : result;
            bool found = false;
            std::string want = com::LowerAscii(part.string());
            // With `ec`, an unreadable folder counts as no match instead of throwing. Of two names
            // differing only in case, the first one listed wins.
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                if (com::LowerAscii(it->path().filename().string()) == want) {
                    candidate = result / it->path().filename();
                    found = true;
                    break;
                }
            }
            // One unmatched component gives up the whole lookup, so no half-corrected path is
            // returned.
            if (!found) return path;
        }
        result = candidate;
    }
    return result;
}

std::string ReadFile(const fs::path& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw com::Error(com::Error::kFileNotFound, "File not found: " + path.string());
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    // fread returns 0 both at the end and on an error, so the stream must be asked before it is
    // closed.
    bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) throw com::Error(com::Error::kFileNotFound, "Cannot read file: " + path.string());
    return data;
}

void InjectWriteFailure(std::optional<WriteStage> stage) {
    std::lock_guard lock(gMutex);
    gFault = stage;
}

namespace {

std::optional<WriteStage> InjectedFault() {
    std::lock_guard lock(gMutex);
    return gFault;
}

[[noreturn]] void WriteFailed(const fs::path& path, const char* what, int err) {
    // An `err` of 0, as injected faults pass, leaves out the system's error text.
    throw com::Error(com::Error::kPathFileAccess, std::string("Cannot write file '") + path.string() + "': " + what +
                                                      (err ? std::string(": ") + std::strerror(err) : std::string()));
}

// Writes all of `data` to `fd`: -1 when it is written, else the errno of the
// failure (0 for an injected one).
int WriteAll(int fd, std::string_view data, bool fault) {
    size_t done = 0;
    while (done < data.size()) {
        if (fault) return 0;
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // write may take less than it was offered: if 4 of 10 bytes went out, the next round
        // starts at offset 4.
        done += static_cast<size_t>(n);
    }
    // Empty data skips the loop, so the injected fault is reported here.
    return fault ? 0 : -1;
}

}  // namespace

void WriteFile(const fs::path& path, std::string_view data) {
    const std::optional<WriteStage> fault = InjectedFault();
    // O_TRUNC empties the old file on opening, so a later failure cannot bring its content back.
    const int fd = fault == WriteStage::Open ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) WriteFailed(path, "cannot open the file", fault ? 0 : errno);
    const int err = WriteAll(fd, data, fault == WriteStage::Write);
    // close comes first in the test so that it runs in either case; it can itself report a write
    // error. An error from WriteAll takes precedence.
    if (::close(fd) != 0 || err >= 0) {
        const int why = err > 0 ? err : (err == 0 ? 0 : errno);
        ::unlink(path.c_str());
        WriteFailed(path, "write failed", why);
    }
}

void WriteFileAtomic(const fs::path& path, std::string_view data) {
    const std::optional<WriteStage> fault = InjectedFault();
    auto fail = [&](const char* what, int err) -> void { WriteFailed(path, what, err); };
    fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // The temporary shares the target's folder because rename cannot cross file systems. For
    // "system/a.xml" the pattern is "system/.a.xml.XXXXXX".
    std::string tmpl = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name into its argument, hence a writable buffer.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = fault == WriteStage::Open ? -1 : mkstemp(name.data());
    if (fd < 0) fail("cannot create a temporary file", fault ? 0 : errno);
    // For failures while the descriptor is open. The caller passes the error number in, before
    // close and unlink can change errno.
    auto abandon = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(name.data());
        fail(what, err);
    };
    if (const int err = WriteAll(fd, data, fault == WriteStage::Write); err >= 0) abandon("write failed", err);
    // The data must reach the disk before the rename, or a power loss could leave the new name on
    // incomplete content.
    if (fault == WriteStage::Sync || ::fsync(fd) != 0) abandon("flush failed", fault ? 0 : errno);
    // A new file gets the usual permissions; an existing one keeps its own.
    struct stat st{};
    // mkstemp creates the file for its owner alone, so the mode is set explicitly. The mask drops
    // the file type bits: 0100640 becomes 0640.
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, mode);
    if (::close(fd) != 0) {
        ::unlink(name.data());
        fail("close failed", errno);
    }
    if (fault == WriteStage::Rename || ::rename(name.data(), path.c_str()) != 0) {
        int err = fault ? 0 : errno;
        ::unlink(name.data());
        fail("rename failed", err);
    }
    // The rename lives in the folder: until the folder reaches the disk, a
    // power loss can bring the old file back.
    const char* const unflushed = "written, but the folder could not be flushed";
    // The new file is already in place, so nothing is undone from here on.
    if (fault == WriteStage::SyncFolder) fail(unflushed, 0);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) fail(unflushed, errno);
    // Some file systems cannot flush a folder and say so with EINVAL.
    int err = ::fsync(dfd) != 0 && errno != EINVAL ? errno : 0;
    ::close(dfd);
    if (err != 0) fail(unflushed, err);
}

com::Date Now() {
    {
        std::lock_guard lock(gMutex);
        if (gNow) return *gNow;
    }
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    com::Date d;
    // struct tm counts years from 1900 and months from 0: 126 and 0 mean January 2026.
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec;
    return d;
}

void SetNow(std::optional<com::Date> fixed) {
    std::lock_guard lock(gMutex);
    gNow = fixed;
}

int StartProgram(const fs::path& program, const std::vector<std::string>& args, bool wait) {
    std::error_code ec;
    if (!program.is_absolute() || !fs::is_regular_file(program, ec))
        throw com::Error(com::Error::kFileNotFound, "Program not found: " + program.string());
    std::vector<std::string> argv_s;
    argv_s.push_back(program.string());
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_s, which must therefore be complete before this loop and
    // outlive the spawn.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns the error number itself instead of setting errno.
    if (rc != 0)
        throw com::Error(com::Error::kFileNotFound,
                         "Cannot start '" + program.string() + "': " + std::strerror(rc));
    if (!wait) {
        // Reaped when it ends, so that no program started stays a zombie.
        try {
            // The thread takes pid by value because it outlives this call. It waits for that one
            // id, so it takes no other child's status.
            std::thread([pid] {
                while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the program runs all the same, and its
            // entry stays until this process ends.
        }
        return pid;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // Exit code 3 returns 3; a program ended by a signal gives -1, as does a failed wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sys
