// The host end to end: started without a display on a demo root it opens
// the schedule list, saves a screenshot and ends by itself, every message
// box written to standard error; a damaged schedule file or a missing
// settings file is said, and nothing is written.

#include <demo/DemoRoot.h>
#include <nqsys/Sys.h>
#include <suite/ResourceServices.h>
#include <support/HostRun.h>
#include <support/TempRoot.h>

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class AlertSetupHost : public ::testing::Test {
protected:
    AlertSetupHost() {
        demo::LayOutRoot({root.path(), 1, false});
        demo::InstallTrees(root.path(), NQ_DEMO_INSTALL_MANIFEST);
        suite::InstallResources(root.path() / "install" / "Resources");
    }
    support::HostOutcome Run(const fs::path& shot) {
        fs::remove(shot);
        return support::RunHostOnRoot(NQ_ALERT_SETUP, root.path(), {"--screenshot", shot.string()});
    }
    static fs::path Shot(const std::string& name) { return fs::path(NQ_SCREENSHOT_DIR) / name; }
    fs::path Config() const { return root.path() / "system" / "TaskConfig.xml"; }
    support::TempRoot root;
};

TEST_F(AlertSetupHost, OpensTheListOnTheDemoRootWithoutABox) {
    const fs::path shot = Shot("alert-setup.png");
    const support::HostOutcome run = Run(shot);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(run.boxes.empty()) << run.errors;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(shot.string()), "PNG")) << shot;
    // The header and the demo's schedules below the current one (its light
    // text on the selection does not count), in the grid's left part.
    EXPECT_EQ(support::TextLines(image, 0.02, 0.40, 0.0, 0.5), 4) << shot;
}

TEST_F(AlertSetupHost, ADamagedFileOrMissingSettingsAreSaidAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* told;   // a box holds it
        bool picture;
    };
    const Case cases[] = {
        {"damaged", [&] { sys::WriteFileAtomic(Config(), "<AlertConfig><Alert"); }, "TaskConfig.xml", true},
        {"no-settings", [&] { fs::remove(root.path() / "install" / "Config" / "setup.settings"); }, "setup.settings",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        demo::LayOutRoot({root.path(), 1, true});
        c.spoil();
        const std::string before = sys::ReadFile(Config());
        const support::HostOutcome run = Run(Shot(std::string("alert-setup-") + c.name + ".png"));
        EXPECT_EQ(run.status, c.picture ? 0 : 1) << run.errors;
        ASSERT_FALSE(run.boxes.empty()) << run.errors;
        EXPECT_NE(run.boxes[0].find(c.told), std::string::npos) << run.boxes[0];
        EXPECT_EQ(sys::ReadFile(Config()), before);
    }
}

}  // namespace
