#pragma once
// What the system needs of the operating system: the machine root and its
// folders, the folder of a loaded library, computer name and language,
// Windows-form paths, file names that ignore case, atomic writes, a clock
// tests can set, and starting a program without a shell.

#include <com/Error.h>
#include <com/Date.h>
#include <nq_sys_export.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

namespace fs = std::filesystem;

// The machine root: $NQ_ROOT, else the build tree's root/. A host or test may
// set another one; every folder below is derived from it at each call.
NQ_SYS_EXPORT fs::path MachineRoot();
NQ_SYS_EXPORT void SetMachineRoot(const fs::path& root);
NQ_SYS_EXPORT fs::path SystemDirectory();   // <root>/system
NQ_SYS_EXPORT fs::path DataDirectory();     // <root>/data
NQ_SYS_EXPORT fs::path RegistryFile();      // <root>/registry.reg

// The folder of the shared library (or program) that holds `address`.
NQ_SYS_EXPORT fs::path LibraryFolder(const void* address);

// Upper-case host name, as the platform reports a computer name.
NQ_SYS_EXPORT std::string ComputerName();

// The system default language as a Windows LANGID, from LC_ALL, LC_MESSAGES
// or LANG (zh_CN gives 0x0804, en_US 0x0409); 0x0409 when unknown.
NQ_SYS_EXPORT unsigned short SystemDefaultLangID();
NQ_SYS_EXPORT unsigned short LangIDFromLocale(std::string_view locale);

// A path written the Windows way ("C:\x\y", "..\a\b.xml", "\Resources\")
// as a Linux path: backslashes become slashes, repeated separators collapse,
// and a drive prefix stands for the machine root.
NQ_SYS_EXPORT fs::path ToLinuxPath(std::string_view windowsPath);

// The existing file or folder whose name differs from `path` only in case
// (per component); `path` itself when it exists or nothing matches.
NQ_SYS_EXPORT fs::path ResolveCase(const fs::path& path);

// Reads a whole file; error 53 when it is missing or unreadable.
NQ_SYS_EXPORT std::string ReadFile(const fs::path& path);

// Replaces `path` by writing a temporary file in the same folder, flushing it,
// renaming it over the old one and flushing the folder, so that a power loss
// cannot bring the old file back. Error 75 names the file on any failure; up
// to the rename the old file is then untouched and no temporary is left
// behind; when only the folder cannot be flushed, the new file is in place
// and the error says so.
NQ_SYS_EXPORT void WriteFileAtomic(const fs::path& path, std::string_view data);

// Writes `path` in place, without a temporary file or a flush: for a file
// the system writes anew whenever it shows it and reads back at once, which
// a power loss may take. Error 75 names the file; a file left unfinished is
// removed.
NQ_SYS_EXPORT void WriteFile(const fs::path& path, std::string_view data);

// Test hook: make the next writes fail at a stage (WriteFile has only Open
// and Write).
enum class WriteStage { Open, Write, Sync, Rename, SyncFolder };
NQ_SYS_EXPORT void InjectWriteFailure(std::optional<WriteStage> stage);

// The one clock of the system. Tests fix it; nullopt returns to real time.
NQ_SYS_EXPORT com::Date Now();
NQ_SYS_EXPORT void SetNow(std::optional<com::Date> fixed);

// Starts a program by absolute path with arguments, without a shell.
// Returns the process id; error 53 for a relative or missing program.
// A program started without waiting is reaped when it ends, so its id is
// not this process's to wait for. With `wait` the call returns the exit
// status instead.
NQ_SYS_EXPORT int StartProgram(const fs::path& program, const std::vector<std::string>& args,
                               bool wait = false);

}  // namespace sys
