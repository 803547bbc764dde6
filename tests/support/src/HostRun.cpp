#include <support/HostRun.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

HostOutcome RunHost(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& errorFile, int seconds) {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, 2);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    HostOutcome out;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            raw = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (raw != -1 && WIFEXITED(raw)) out.status = WEXITSTATUS(raw);
    std::ifstream in(errorFile);
    std::stringstream text;
    text << in.rdbuf();
    out.errors = text.str();
    const std::string prefix = std::filesystem::path(program).filename().string() + ": message box: ";
    std::istringstream lines(out.errors);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) out.boxes.push_back(line);
    return out;
}

HostOutcome RunHostOnRoot(const std::string& program, const std::filesystem::path& root,
                          const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--root", root.string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunHost(program, all, root / "stderr.txt");
}

int TextLines(const QImage& image, double left, double right, double top, double bottom) {
    const int x0 = static_cast<int>(image.width() * left), x1 = static_cast<int>(image.width() * right);
    const int y0 = static_cast<int>(image.height() * top), y1 = static_cast<int>(image.height() * bottom);
    int lines = 0;
    bool inLine = false;
    for (int y = y0; y < y1; ++y) {
        int dark = 0;
        for (int x = x0; x < x1; ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
        const bool inked = dark >= 3;
        if (inked && !inLine) ++lines;
        inLine = inked;
    }
    return lines;
}

}  // namespace support
