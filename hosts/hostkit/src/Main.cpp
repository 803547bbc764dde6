#include <hostkit/Main.h>

#include <com/Error.h>
#include <nqsys/Sys.h>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace hostkit {

int RunGuarded(const char* program, int (*run)(int, char**), int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const com::Error& e) {
        std::cerr << program << ": " << e.description() << "\n";
    } catch (const std::exception& e) {
        std::cerr << program << ": " << e.what() << "\n";
    }
    return 1;
}

bool UseMachineRoot(const char* program, const std::filesystem::path& rootOption) {
    namespace fs = std::filesystem;
    if (!rootOption.empty()) sys::SetMachineRoot(fs::absolute(rootOption));
    const fs::path root = sys::MachineRoot();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        std::cerr << program << ": no machine root at " << root.string() << " (lay one out with nq-demo --root "
                  << root.string() << ")\n";
        return false;
    }
    if (!fs::exists(sys::RegistryFile(), ec))
        std::cerr << program << ": no registry at " << sys::RegistryFile().string() << "\n";
    return true;
}

bool ParseArguments(const char* program, const char* usage, int argc, char** argv,
                    const std::vector<Argument>& known, std::string* missingValue) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            std::exit(0);
        }
        const Argument* option = nullptr;
        for (const Argument& k : known)
            if (k.name == a) option = &k;
        if (!option) {
            std::cerr << program << ": unknown argument '" << a << "'\n" << usage;
            return false;
        }
        if (option->flag) {
            option->take({});
            continue;
        }
        if (i + 1 >= argc) {
            if (missingValue) *missingValue = a;
            return false;
        }
        option->take(argv[++i]);
    }
    return true;
}

}  // namespace hostkit
