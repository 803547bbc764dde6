#pragma once
// A host program run end to end by a test: offscreen, its standard error in
// a file, killed when it does not end in time (so that a box waiting for a
// person fails the test instead of hanging it). And the lines of text in a
// band of a screenshot, to see what a window shows.

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace support {

struct HostOutcome {
    int status = -1;                 // exit status; -1 when it had to be killed
    std::string errors;              // what it wrote to standard error
    std::vector<std::string> boxes;  // the message boxes among it
};

// Runs `program` with `args`; the lines of standard error that start with
// `<program name>: message box: ` are the boxes.
HostOutcome RunHost(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& errorFile, int seconds = 60);

// RunHost on the machine root `root`: "--root <root>" before `args`, its
// standard error in <root>/stderr.txt.
HostOutcome RunHostOnRoot(const std::string& program, const std::filesystem::path& root,
                          const std::vector<std::string>& args);

// The lines of text in a band of the picture (fractions of its size): rows
// with dark pixels, counted where a run of them starts.
int TextLines(const QImage& image, double left, double right, double top, double bottom);

}  // namespace support
