/*
 * Creates a uniquely named folder and makes it the process-wide machine root, then on destruction
 * restores the root noted at construction and deletes the folder; nested roots must therefore be
 * destroyed in reverse order.
 */
#include <support/TempRoot.h>

#include <nqsys/Sys.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace support {

TempRoot::TempRoot() : previous_(sys::MachineRoot()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nq-root-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the real name is known only after this call.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary root");
    path_ = tmpl;
    std::filesystem::create_directories(path_ / "data");
    std::filesystem::create_directories(path_ / "system");
    std::filesystem::create_directories(path_ / "install");
    sys::SetMachineRoot(path_);
}

TempRoot::~TempRoot() {
    sys::SetMachineRoot(previous_);
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempRoot::write(const std::string& relative, const std::string& content) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

}  // namespace support
