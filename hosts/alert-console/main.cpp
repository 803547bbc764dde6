// alert-console: the host of the alert console. It reads a login file,
// offers the suite's services, registers the console's library and creates
// "Task.clsTask" by its ProgID, then opens the console: as a modal window,
// or inside a minimal portal window with --portal.
//
//   alert-console [--root DIR] [--login FILE] [--portal] [--screenshot FILE]

#include <console/Task.h>
#include <hostkit/Help.h>
#include <hostkit/Main.h>
#include <hostkit/Screenshot.h>
#include <hostkit/Services.h>
#include <suite/LoginContext.h>
#include <suite/Portal.h>

#include <com/Objects.h>
#include <com/Server.h>
#include <forms/Forms.h>
#include <nqsys/Sys.h>
#include <qtui/Application.h>
#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <vector>
#include <filesystem>
#include <iostream>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: alert-console [--root DIR] [--login FILE] [--portal] [--screenshot FILE]\n"
    "  --root DIR         the machine root (default: $NQ_ROOT, else the build tree's root/)\n"
    "  --login FILE       the login file (default: <root>/logins/demo.login)\n"
    "  --portal           open the console inside a portal window\n"
    "  --screenshot FILE  save the window as a PNG once it is shown, then close it\n";

struct Options {
    fs::path root;
    fs::path login;
    bool portal = false;
    fs::path screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
    return hostkit::ParseArguments("alert-console", kUsage, argc, argv,
                                   {{"--root", [&](const std::string& v) { o.root = v; }},
                                    {"--login", [&](const std::string& v) { o.login = v; }},
                                    {"--screenshot", [&](const std::string& v) { o.screenshot = v; }},
                                    {"--portal", [&](const std::string&) { o.portal = true; }, true}});
}

// The console's library sits in lib/ beside this program's bin/.
fs::path ConsoleLibrary() {
    return hostkit::DeliverableLibrary("libnerrivan.so", reinterpret_cast<const void*>(&ConsoleLibrary));
}

// Shows the portal's tabs in its window: each hosted window's own Qt window
// becomes a page of a tab widget filling the portal window.
class PortalTabs {
public:
    PortalTabs(suite::Portal& portal, qtui::QtWindowSystem& system) : portal_(portal), system_(system) {
        portal_.onTabsChanged = [this] { sync(); };
    }
    ~PortalTabs() { portal_.onTabsChanged = nullptr; }

    void sync() {
        qtui::FormWindow& host = system_.windowFor(portal_.window());
        if (!tabs_) {
            tabs_ = new QTabWidget(host.client());
            auto* layout = new QVBoxLayout(host.client());
            layout->setContentsMargins(0, 24, 0, 0);
            layout->addWidget(tabs_);
        }
        for (const suite::Portal::Tab& tab : portal_.tabs()) {
            qtui::FormWindow& page = system_.windowFor(*tab.form);
            if (tabs_->indexOf(&page) >= 0) continue;
            tabs_->addTab(&page, QString::fromStdString(tab.form->caption()));
            tabs_->setCurrentWidget(&page);
            page.show();
        }
        if (forms::Form* active = portal_.activeForm()) tabs_->setCurrentWidget(&system_.windowFor(*active));
    }

private:
    suite::Portal& portal_;
    qtui::QtWindowSystem& system_;
    QTabWidget* tabs_ = nullptr;
};

int Run(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    // A root without its registry still opens: the console says what it
    // misses, and the registration below starts a new registry.
    if (!hostkit::UseMachineRoot("alert-console", o.root)) return 2;
    if (o.login.empty()) o.login = sys::MachineRoot() / "logins" / "demo.login";

    std::shared_ptr<suite::LoginContext> login = suite::LoginContext::FromFile(o.login);
    hostkit::RegisterSuiteServices();
    com::EnsureServerRegistered(console::kTaskProgId, ConsoleLibrary());

    qtui::Application app(argc, argv, "alert-console");
    app.setLanguage(login->LanguageRegion());
    hostkit::AnswerBoxesUnattendedOffscreen(app.windowSystem());
    // Help files are help folders here: the wrapper turns file and context
    // into the page that the help window shows.
    hostkit::HelpWindowSystem help(app.windowSystem());
    forms::ScopedWindowSystem helpScope(help);

    auto task = com::CreateObject<console::clsTask>(console::kTaskProgId);
    bool taken = false;

    if (!o.portal) {
        if (!o.screenshot.empty()) hostkit::ScreenshotOnShow(app.windowSystem(), o.screenshot, nullptr, taken, "alert-console");
        task->Show(login);
        return o.screenshot.empty() || taken ? 0 : 1;
    }

    auto portal = std::make_shared<suite::Portal>(login);
    PortalTabs tabs(*portal, app.windowSystem());
    if (!o.screenshot.empty()) {
        hostkit::ScreenshotOnShow(app.windowSystem(), o.screenshot, &portal->window(), taken, "alert-console", [&portal] {
            std::vector<forms::Form*> hosted;
            for (const suite::Portal::Tab& t : portal->tabs()) hosted.push_back(t.form.get());
            return hosted;
        });
    }
    task->SetBusiness(portal);
    auto loginable = std::dynamic_pointer_cast<console::ILoginable>(task);
    loginable->Login();
    portal->window().Show();
    loginable->CallFunction("QV01", "预警定时任务", "", "");
    const int status = app.run();
    loginable->LogOff();
    task->SetBusiness(nullptr);
    return status == 0 && (o.screenshot.empty() || taken) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return hostkit::RunGuarded("alert-console", Run, argc, argv); }
