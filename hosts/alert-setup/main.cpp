// alert-setup: the host of the early alert set-up. It offers the suite's
// services, registers the set-up's library and creates "Task.clsAlert" by
// its ProgID, hands it the account, the operator and the year, and calls
// Show: the schedule list, modal, until the person closes it.
//
//   alert-setup [--root DIR] [--account ID] [--operator ID] [--year YEAR] [--screenshot FILE]

#include <alertsetup/Alert.h>
#include <hostkit/Help.h>
#include <hostkit/Main.h>
#include <hostkit/Screenshot.h>
#include <hostkit/Services.h>

#include <com/Objects.h>
#include <com/Server.h>
#include <forms/Forms.h>
#include <qtui/Application.h>
#include <qtui/QtWindowSystem.h>
#include <registry/Registry.h>


#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: alert-setup [--root DIR] [--account ID] [--operator ID] [--year YEAR] [--screenshot FILE]\n"
    "  --root DIR         the machine root (default: $NQ_ROOT, else the build tree's root/)\n"
    "  --account ID       the account (default: 001)\n"
    "  --operator ID      the operator; \"Admin\" sees every account (default: Admin)\n"
    "  --year YEAR        the year (default: 2024)\n"
    "  --screenshot FILE  save the window as a PNG once it is shown, then close it\n";

struct Options {
    fs::path root;
    std::string account = "001";
    std::string op = "Admin";
    std::string year = "2024";
    fs::path screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
    std::string missing;
    if (hostkit::ParseArguments("alert-setup", kUsage, argc, argv,
                                {{"--root", [&](const std::string& v) { o.root = v; }},
                                 {"--account", [&](const std::string& v) { o.account = v; }},
                                 {"--operator", [&](const std::string& v) { o.op = v; }},
                                 {"--year", [&](const std::string& v) { o.year = v; }},
                                 {"--screenshot", [&](const std::string& v) { o.screenshot = v; }}},
                                &missing))
        return true;
    if (!missing.empty()) std::cerr << "alert-setup: " << missing << " needs a value\n" << kUsage;
    return false;
}

fs::path SetupLibrary() {
    return hostkit::DeliverableLibrary("liboskelde.so", reinterpret_cast<const void*>(&SetupLibrary));
}

// The language of the installation, for the buttons of Qt's own dialogs.
std::string InstalledLanguage() {
    const auto value = registry::ReadString(registry::Root::LocalMachine, "Software\\Vestrel\\NQ\\V8.610\\Setup",
                                            "DefaultLanguage");
    return value && !value->empty() ? *value : "zh-CN";
}

int Run(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    if (!hostkit::UseMachineRoot("alert-setup", o.root)) return 2;

    hostkit::RegisterSuiteServices();
    com::EnsureServerRegistered(alertsetup::kAlertProgId, SetupLibrary());

    qtui::Application app(argc, argv, "alert-setup");
    app.setLanguage(InstalledLanguage());
    hostkit::AnswerBoxesUnattendedOffscreen(app.windowSystem());
    hostkit::HelpWindowSystem help(app.windowSystem());
    forms::ScopedWindowSystem helpScope(help);

    auto alert = com::CreateObject<alertsetup::clsAlert>(alertsetup::kAlertProgId);
    alert->Account(o.account);
    alert->Operator(o.op);
    alert->Year(o.year);
    bool taken = false;
    if (!o.screenshot.empty()) hostkit::ScreenshotOnShow(app.windowSystem(), o.screenshot, nullptr, taken, "alert-setup");
    alert->Show();
    return o.screenshot.empty() || taken ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return hostkit::RunGuarded("alert-setup", Run, argc, argv); }
