#pragma once
// A host's main: its run, with whatever escapes it said on standard error.

#include <nq_hostkit_export.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hostkit {

// Returns run(argc, argv); a com::Error or other exception that escapes it
// goes to standard error under `program`'s name, and the host ends with 1.
NQ_HOSTKIT_EXPORT int RunGuarded(const char* program, int (*run)(int, char**), int argc, char** argv);

// Makes `rootOption` (when given) the machine root. False, after saying so
// under `program`'s name, when the root is no folder; a root without its
// registry is only reported, since the registration starts a new one.
NQ_HOSTKIT_EXPORT bool UseMachineRoot(const char* program, const std::filesystem::path& rootOption);

// One option of a host's command line: `take` gets the value that follows
// it, or an empty string for a flag, which takes none.
struct Argument {
    std::string name;
    std::function<void(const std::string&)> take;
    bool flag = false;
};

// Reads the command line by `known`. --help or -h shows `usage` and ends the
// host with 0. False for an unknown argument (said with the usage under
// `program`'s name) or an option without its value; that option's name goes
// to `missingValue` when given, for a host that says so itself.
NQ_HOSTKIT_EXPORT bool ParseArguments(const char* program, const char* usage, int argc, char** argv,
                                      const std::vector<Argument>& known, std::string* missingValue = nullptr);

}  // namespace hostkit
