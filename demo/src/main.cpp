// nq-demo: lays out a demo machine root.
//
//   nq-demo [--root DIR] [--scale N] [--force] [--if-missing] [--install-manifest FILE]
//
// The root defaults to the process's machine root ($NQ_ROOT, else the build
// tree's root/). An existing layout is refused unless --force; with
// --if-missing an existing layout is kept and the program succeeds (the
// build uses this), warning when the layout is older than the program.
// Either way the folders the install manifest names (texts, help) are then
// copied into <root>/install/: they belong to the repository, not to the
// user. Without --install-manifest the build's own manifest is used when it
// exists.

#include <demo/DemoRoot.h>
#include <nqsys/Sys.h>

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int usage(std::ostream& out, int status) {
    out << "usage: nq-demo [--root DIR] [--scale N] [--force] [--if-missing] [--install-manifest FILE]\n"
           "  --root DIR     machine root to lay out (default: " << sys::MachineRoot().string() << ")\n"
           "  --scale N      multiply sources, schedules, users and log rows by N (1 to 1000)\n"
           "  --force        replace an existing layout\n"
           "  --if-missing   keep an existing layout\n"
           "  --install-manifest FILE\n"
           "                 folders to copy into <root>/install/ (default: the build's manifest)\n";
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    demo::Options options;
    options.root = sys::MachineRoot();
    bool ifMissing = false;
    std::filesystem::path manifest;
    bool manifestGiven = false;
#ifdef NQ_DEMO_INSTALL_MANIFEST
    manifest = NQ_DEMO_INSTALL_MANIFEST;
#endif
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (arg == "--root") {
            const char* v = value();
            if (!v || !*v) return usage(std::cerr, 2);
            options.root = v;
        } else if (arg == "--scale") {
            const char* v = value();
            if (!v) return usage(std::cerr, 2);
            int n = 0;
            auto [end, ec] = std::from_chars(v, v + std::strlen(v), n);
            if (ec != std::errc() || *end != '\0') {
                std::cerr << "nq-demo: --scale needs a whole number, not '" << v << "'\n";
                return 2;
            }
            options.scale = n;
        } else if (arg == "--install-manifest") {
            const char* v = value();
            if (!v || !*v) return usage(std::cerr, 2);
            manifest = v;
            manifestGiven = true;
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--if-missing") {
            ifMissing = true;
        } else if (arg == "--help" || arg == "-h") {
            return usage(std::cout, 0);
        } else {
            std::cerr << "nq-demo: unknown argument '" << arg << "'\n";
            return usage(std::cerr, 2);
        }
    }

    try {
        if (ifMissing && !options.force && demo::IsLaidOut(options.root)) {
            if (demo::IsOutdated(options.root))
                std::cerr << "nq-demo: the demo root " << options.root.string()
                          << " was laid out by an older version; run nq-demo --force --root "
                          << options.root.string() << " to renew it\n";
        } else {
            demo::LayOutRoot(options);
            std::cout << "nq-demo: demo root laid out at "
                      << std::filesystem::absolute(options.root).lexically_normal().string()
                      << " (scale " << options.scale << ")\n";
        }
        std::error_code ec;
        if (!manifest.empty() && (manifestGiven || std::filesystem::exists(manifest, ec))) {
            int n = demo::InstallTrees(options.root, manifest);
            if (n > 0) std::cout << "nq-demo: " << n << " installation files updated\n";
        }
        return 0;
    } catch (const com::Error& e) {
        std::cerr << "nq-demo: " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "nq-demo: " << e.what() << "\n";
        return 1;
    }
}
