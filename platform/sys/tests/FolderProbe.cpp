// A program for the system layer's tests: writes the folder of its own code,
// as sys::LibraryFolder finds it, into the file named by its argument.

#include <nqsys/Sys.h>

#include <fstream>

namespace {
void Anchor() {}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ofstream(argv[1]) << sys::LibraryFolder(reinterpret_cast<const void*>(&Anchor)).string();
    return 0;
}
