// report-shell: the reporting shell, host of the report-task plug-in. It
// reads its settings, opens the reporting database, loads libpavrinth.so by
// dlopen, asks InitPlug for the view, creates it from its run-time class in
// the main frame, routes commands and update requests to it, shows the
// status texts the view sends, and closes through its frame's close box
// (asking first).
//
//   report-shell [--root DIR] [--config FILE] [--screenshot FILE]

#include "ShellFrame.h"

#include <hostkit/Main.h>
#include <hostkit/Screenshot.h>
#include <hostkit/Services.h>
#include <reporting/Gbk.h>
#include <reporting/Settings.h>
#include <reporting/ShellNotify.h>

#include <mfc/Mfc.h>
#include <forms/Forms.h>
#include <nqsys/Sys.h>
#include <qtui/Application.h>
#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>

#include <QTimer>

#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using reporting::CGlobalSetting;

namespace {

constexpr const char* kUsage =
    "usage: report-shell [--root DIR] [--config FILE] [--screenshot FILE]\n"
    "  --root DIR         the machine root (default: $NQ_ROOT, else the build tree's root/)\n"
    "  --config FILE      the shell's settings (default: <root>/install/ReportShell.cfg)\n"
    "  --screenshot FILE  save the window as a PNG once it is shown, then close it\n";

struct Options {
    fs::path root;
    fs::path config;
    fs::path screenshot;
};

bool Parse(int argc, char** argv, Options& o) {
    return hostkit::ParseArguments("report-shell", kUsage, argc, argv,
                                   {{"--root", [&](const std::string& v) { o.root = v; }},
                                    {"--config", [&](const std::string& v) { o.config = v; }},
                                    {"--screenshot", [&](const std::string& v) { o.screenshot = v; }}});
}

fs::path PluginLibrary() {
    return hostkit::DeliverableLibrary("libpavrinth.so", reinterpret_cast<const void*>(&PluginLibrary));
}

using reportshell::FrameForm;
using reportshell::ShellFrame;

using InitPlugFn = int (*)(char**, char**, const mfc::CRuntimeClass**);

int Run(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    if (!o.root.empty()) sys::SetMachineRoot(fs::absolute(o.root));
    const fs::path root = sys::MachineRoot();
    if (o.config.empty()) o.config = root / "install" / "ReportShell.cfg";
    CGlobalSetting::Load(o.config);
    if (CGlobalSetting::GetConnectionString().empty())
        CGlobalSetting::SetConnectionString("Provider=sqlite;Data Source=" + (root / "data").string() +
                                            ";initial catalog=zrreport");

    qtui::Application app(argc, argv, "report-shell");
    app.setLanguage("zh-CN");
    hostkit::AnswerBoxesUnattendedOffscreen(app.windowSystem());

    try {
        CGlobalSetting::GetDBConnection().open(CGlobalSetting::GetConnectionString());
    } catch (const com::Error& e) {
        forms::MsgBox("不能打开报表数据库: " + e.description(), forms::mb::kIconExclamation, CGlobalSetting::GetMessageBoxTitle());
        return 2;
    }

    void* plugin = dlopen(PluginLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::cerr << "report-shell: cannot load the plug-in: " << dlerror() << "\n";
        return 2;
    }
    auto init = reinterpret_cast<InitPlugFn>(dlsym(plugin, "InitPlug"));
    char classBuffer[256] = {};
    char captionBuffer[256] = {};
    char* className = classBuffer;
    char* caption = captionBuffer;
    const mfc::CRuntimeClass* cls = nullptr;
    const int module = init ? init(&className, &caption, &cls) : 0;
    std::unique_ptr<mfc::CObject> object(cls ? cls->CreateObject() : nullptr);
    auto* view = dynamic_cast<mfc::CFormView*>(object.get());
    if (module == 0 || !view) {
        std::cerr << "report-shell: the plug-in gave no view\n";
        return 2;
    }

    ShellFrame frame;
    mfc::AfxSetMainWnd(&frame);
    mfc::AfxSetPostHook([] { QTimer::singleShot(0, [] { mfc::AfxPumpMessages(); }); });
    if (!view->Create(&frame)) {
        std::cerr << "report-shell: the view '" << classBuffer << "' could not be created\n";
        return 2;
    }
    frame.SetActiveView(view);
    frame.form().setCaption(std::string("报表管理 - ") + reporting::GbkToUtf8(captionBuffer));

    // The view's window fills the frame above its status bar.
    qtui::FormWindow& frameWindow = app.windowSystem().windowFor(frame.form());
    qtui::FormWindow& viewWindow = app.windowSystem().windowFor(*view->GetForm());
    viewWindow.setParent(frameWindow.client());
    auto place = [&] {
        FrameForm& f = frame.form();
        const int h = std::max(0, f.scaleHeight() - f.StatusBar.height());
        view->GetForm()->setInnerSize(f.scaleWidth(), h);
        viewWindow.setGeometry(0, 0, forms::TwipsToPixels(f.scaleWidth()), forms::TwipsToPixels(h));
        frame.relayoutView();
    };
    frame.onResize = place;
    // Room for every visible column of the task grid.
    frame.form().setInnerSize(forms::PixelsToTwips(1040), forms::PixelsToTwips(640));
    view->OnInitialUpdate();
    // The view answers the shell's query with 0 when it is ready.
    if (frame.sendToView(reporting::notify::kQuery) != 0) std::cerr << "report-shell: the view did not answer\n";
    view->GetForm()->Show();
    viewWindow.show();

    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&frame] { frame.idleUpdate(); });
    idle.start(250);
    frame.idleUpdate();

    bool taken = false;
    if (!o.screenshot.empty()) {
        app.windowSystem().setShownHook([&](forms::Form& shown) {
            if (taken || &shown != &frame.form()) return;
            taken = true;
            QTimer::singleShot(300, [&] {
                place();
                frame.idleUpdate();
                if (qtui::SaveScreenshot(frame.form(), o.screenshot.string()))
                    std::cout << "report-shell: screenshot saved to " << o.screenshot.string() << "\n";
                else
                    std::cerr << "report-shell: could not write " << o.screenshot.string() << "\n";
                app.windowSystem().setShownHook(nullptr);
                frame.form().userClose();
            });
        });
    }
    frame.form().Show();
    place();
    const int status = app.run();
    idle.stop();
    mfc::AfxSetPostHook(nullptr);
    object.reset();
    mfc::AfxSetMainWnd(nullptr);
    return status == 0 && (o.screenshot.empty() || taken) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return hostkit::RunGuarded("report-shell", Run, argc, argv); }
