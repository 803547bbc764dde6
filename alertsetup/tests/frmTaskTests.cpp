// The schedule list: its rows and buttons, the schedule commands, saving,
// closing, the SMS settings and the programs it starts.

#include "SetupFixture.h"
#include "frmTask.h"

#include <suite/DesktopServices.h>

#include <nqsys/Sys.h>
#include <registry/Registry.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace setuptest {
namespace {

using alertsetup::frmTask;

class ListTest : public SetupTest {
protected:
    // Opens the list modally; `act` runs while it is shown.
    std::unique_ptr<frmTask> Open(std::function<void(frmTask&)> act) {
        auto window = std::make_unique<frmTask>();
        auto* w = window.get();
        w->EditSchedule = [this](xml::Node element, bool add) { return edit ? edit(element, add) : false; };
        ws.queueModal("frmTask", [w, act](forms::Form&) {
            if (act) act(*w);
        });
        window->ShowModal();
        return window;
    }
    std::vector<std::string> Row(const frmTask& f, int row) const {
        std::vector<std::string> cells;
        for (int c = 0; c < 4; ++c) cells.push_back(f.MSFlexGrid1.textMatrix(row, c));
        return cells;
    }
    std::function<bool(xml::Node, bool)> edit;
};

TEST_F(ListTest, ListsEverySchedulesColumnsAlsoOneWhoseSourceIsGone) {
    std::vector<std::vector<std::string>> rows;
    Open([&](frmTask& f) {
        for (int r = 0; r < f.MSFlexGrid1.rows(); ++r) rows.push_back(Row(f, r));
    });
    const std::vector<std::vector<std::string>> expected = {
        {"任务名称", "任务源", "状态", "描述"},
        {"甲", "应收款到期预警", "启动", "自己的描述"},
        {"乙", "库存低于安全库存预警", "停止", "安全库存"},
        {"丙", "", "启动", ""},
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(ListTest, ButtonsFollowTheCurrentSchedulesState) {
    struct Seen {
        bool edit, del, start, stop;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    Open([&](frmTask& f) {
        for (int row : {1, 2, 3}) {
            f.MSFlexGrid1.userSelect(row, 0);
            seen.push_back({f.cmdEdit.enabled(), f.cmdDel.enabled(), f.cmdStart.enabled(), f.cmdStop.enabled()});
        }
    });
    const std::vector<Seen> expected = {{true, true, false, true}, {true, true, true, false}, {true, true, false, true}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ListTest, AnEmptyFileShowsTheHeaderAloneAndNoScheduleButton) {
    std::filesystem::remove(SystemFile("TaskConfig.xml"));
    int rows = -1;
    bool any = true;
    Open([&](frmTask& f) {
        rows = f.MSFlexGrid1.rows();
        any = f.cmdEdit.enabled() || f.cmdDel.enabled() || f.cmdStart.enabled() || f.cmdStop.enabled();
    });
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(any);
}

TEST_F(ListTest, StartStopAndDeleteChangeTheListAndTheSaveWritesTheFile) {
    Open([&](frmTask& f) {
        f.MSFlexGrid1.userSelect(2, 0);
        f.cmdStart.userClick();
        EXPECT_EQ(f.MSFlexGrid1.textMatrix(2, frmTask::kState), "启动");
        EXPECT_FALSE(f.cmdStart.enabled());
        EXPECT_TRUE(f.cmdStop.enabled());
        f.MSFlexGrid1.userSelect(1, 0);
        msgBox->answers.push_back(forms::id::kCancel);
        f.cmdDel.userClick();
        EXPECT_EQ(f.MSFlexGrid1.rows(), 4) << "cancelled";
        msgBox->answers.push_back(forms::id::kOk);
        f.cmdDel.userClick();
        EXPECT_EQ(f.MSFlexGrid1.rows(), 3);
        EXPECT_EQ(f.MSFlexGrid1.textMatrix(1, 0), "乙");
        f.cmdOk.userClick();
        EXPECT_FALSE(defs::gConfigDirty);
        f.cmdCancel.userClick();
    });
    xml::Document saved;
    ASSERT_TRUE(saved.load(SystemFile("TaskConfig.xml")));
    EXPECT_TRUE(saved.selectSingleNode("//AlertSchedule[@name='甲']").isNull());
    EXPECT_EQ(saved.selectSingleNode("//AlertSchedule[@name='乙']").getAttribute("state"), "启动");
    EXPECT_EQ(saved.selectSingleNode("//Sms").getAttribute("server"), "10.0.0.5") << "stored trimmed at load";
    EXPECT_EQ(Prompts().back(), strings->texts["String.XQ.RX.Task.0083"]);
    EXPECT_EQ(msgBox->boxes[0].buttons, 33) << "the delete question";
}

TEST_F(ListTest, AFailedSaveKeepsTheFileAndTheChanges) {
    const std::string before = Read(SystemFile("TaskConfig.xml"));
    bool dirty = false;
    Open([&](frmTask& f) {
        f.MSFlexGrid1.userSelect(1, 0);
        f.cmdStop.userClick();
        sys::InjectWriteFailure(sys::WriteStage::Rename);
        f.cmdOk.userClick();
        dirty = defs::gConfigDirty;
        sys::InjectWriteFailure(std::nullopt);
    });
    EXPECT_EQ(Read(SystemFile("TaskConfig.xml")), before);
    EXPECT_TRUE(dirty);
    EXPECT_NE(Prompts().back(), strings->texts["String.XQ.RX.Task.0083"]) << "no success after a failure";
}

TEST_F(ListTest, AFailedWriteIsSaidInTheSetUpsWordsAndOneWhoseFileStandsIsASave) {
    struct Case {
        sys::WriteStage stage;
        const char* told;
        bool stored;
    };
    const Case cases[] = {
        {sys::WriteStage::Open, "String.XQ.RX.Task.0130", false},
        {sys::WriteStage::Rename, "String.XQ.RX.Task.0130", false},
        {sys::WriteStage::SyncFolder, "String.XQ.RX.Task.0131", true},
    };
    strings->placeParameters = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        sys::WriteFileAtomic(SystemFile("TaskConfig.xml"), kSchedules);
        const std::string before = Read(SystemFile("TaskConfig.xml"));
        msgBox->boxes.clear();
        bool dirty = false;
        Open([&](frmTask& f) {
            f.MSFlexGrid1.userSelect(1, 0);
            f.cmdStop.userClick();
            sys::InjectWriteFailure(c.stage);
            f.cmdOk.userClick();
            sys::InjectWriteFailure(std::nullopt);
            dirty = defs::gConfigDirty;
            defs::gConfigDirty = false;
        });
        EXPECT_EQ(Read(SystemFile("TaskConfig.xml")) != before, c.stored);
        EXPECT_EQ(dirty, !c.stored);
        ASSERT_FALSE(msgBox->boxes.empty());
        const support::Box& told = msgBox->boxes.back();
        const std::string lead = strings->texts[c.told].substr(0, strings->texts[c.told].find('%'));
        EXPECT_EQ(told.prompt.rfind(lead, 0), 0u) << told.prompt;
        EXPECT_NE(told.prompt.find(defs::gConfigPath), std::string::npos) << told.prompt;
        EXPECT_EQ(told.buttons, 0);
        EXPECT_EQ(told.title, "");
    }
}

TEST_F(ListTest, ADamagedFileIsNeverOverwrittenAndClosingWithYesStaysOpen) {
    const std::string damaged = "<AlertConfig><AlertSchedule name=";
    sys::WriteFileAtomic(SystemFile("TaskConfig.xml"), damaged);
    bool openAfterYes = false, closedAfterNo = false;
    Open([&](frmTask& f) {
        f.SmsServer.userSetText("10.1.1.1");
        f.cmdOk.userClick();
        ASSERT_TRUE(defs::gConfigDirty);
        msgBox->answers.push_back(forms::id::kYes);
        f.cmdCancel.userClick();
        openAfterYes = f.isLoaded();
        msgBox->answers.push_back(forms::id::kNo);
        f.cmdCancel.userClick();
        closedAfterNo = !f.isLoaded();
    });
    EXPECT_EQ(Read(SystemFile("TaskConfig.xml")), damaged);
    EXPECT_TRUE(openAfterYes);
    EXPECT_TRUE(closedAfterNo);
    const auto prompts = Prompts();
    ASSERT_GE(prompts.size(), 4u);
    EXPECT_EQ(prompts[0], strings->texts["String.XQ.RX.Task.0126"]) << "said at the open";
    EXPECT_EQ(std::count(prompts.begin(), prompts.end(), prompts[1]), 2) << "the refusal, at save and at Yes";
    for (const support::Box& b : msgBox->boxes) {
        EXPECT_EQ(b.title, "");
        EXPECT_TRUE(b.buttons == 0 || b.buttons == 4) << b.prompt;
    }
}

TEST_F(ListTest, AddAppendsAConfirmedScheduleAndEditMovesItLast) {
    edit = [](xml::Node element, bool add) {
        element.setAttribute("name", add ? "新任务" : "甲改");
        element.setAttribute("state", "停止");
        return true;
    };
    std::vector<std::string> names;
    Open([&](frmTask& f) {
        f.cmdAdd.userClick();
        f.MSFlexGrid1.userSelect(1, 0);
        f.cmdEdit.userClick();
        for (int r = 1; r < f.MSFlexGrid1.rows(); ++r) names.push_back(f.MSFlexGrid1.textMatrix(r, 0));
    });
    EXPECT_EQ(names, (std::vector<std::string>{"乙", "丙", "新任务", "甲改"}));
}

TEST_F(ListTest, TheDigitBoxesLetDigitsMinusAndControlKeysThrough) {
    std::vector<int> passed;
    Open([&](frmTask& f) {
        for (int key : std::initializer_list<int>{'7', '-', 8, 13, 'a', '.', ' '}) passed.push_back(f.txtPort.userKeyPress(key));
    });
    EXPECT_EQ(passed, (std::vector<int>{'7', '-', 8, 13, 0, 0, 0}));
}

TEST_F(ListTest, TheSmsAppletRunsTheConfiguredProgramWithoutAShellAndIsReaped) {
    const auto marker = root.path() / "started";
    const auto program = root.write("bin/smsconfig", "#!/bin/sh\necho \"$1\" > '" + marker.string() + "'\n");
    ::chmod(program.c_str(), 0700);
    WriteSettings(std::string(suite::kControlPanelPrefix) + "XQSmsConfig.cpl=" + program.string() + "\n");
    Open([&](frmTask& f) { f.Command1.userClick(); });
    for (int i = 0; i < 100 && !std::filesystem::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(marker));
    EXPECT_EQ(Read(marker), "XQSmsConfig.cpl\n") << "the applet's name as one argument, no shell words";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child left to reap: it was reaped";
}

TEST_F(ListTest, MissingProgramsAndLibrariesAreSaidAndTheWindowGoesOn) {
    const std::string settings[] = {"", std::string(suite::kControlPanelPrefix) + "XQSmsConfig.cpl=relative/prog\n",
                                    std::string(suite::kMailLibrarySetting) + "=/nonexistent/libzrmail8.so\n"};
    for (const std::string& s : settings) {
        SCOPED_TRACE(s);
        WriteSettings(s);
        msgBox->boxes.clear();
        bool open = false;
        Open([&](frmTask& f) {
            f.Command1.userClick();
            f.cmdMail.userClick();
            open = f.isLoaded();
        });
        EXPECT_TRUE(open);
        // Then the closing question: loading trimmed the SMS server.
        ASSERT_EQ(msgBox->boxes.size(), 3u);
        EXPECT_EQ(msgBox->boxes[2].prompt, strings->texts["String.XQ.RX.Task.0080"]);
        for (const support::Box& b : {msgBox->boxes[0], msgBox->boxes[1]}) {
            EXPECT_EQ(b.buttons, 0);
            EXPECT_EQ(b.title, "");
            EXPECT_FALSE(b.prompt.empty());
        }
    }
}

TEST_F(ListTest, AStartFailureIsShownAndTheWindowCloses) {
    std::filesystem::remove(SettingsFile());
    bool ran = false;
    auto w = std::make_unique<frmTask>();
    ws.queueModal("frmTask", [&](forms::Form&) { ran = true; });
    EXPECT_THROW(w->ShowModal(), com::Error);
    EXPECT_FALSE(ran);
    ASSERT_EQ(msgBox->boxes.size(), 1u);
    EXPECT_NE(msgBox->boxes[0].prompt.find("setup.settings"), std::string::npos);
}

}  // namespace
}  // namespace setuptest

namespace setuptest {
namespace {

TEST_F(ListTest, TheHelpButtonOpensTheListsHelpAsF1Does) {
    registry::SetString(registry::Root::LocalMachine,
                        std::string("Software\\Wow6432Node\\Vestrel\\NQ\\") + defs::kVersion + "\\Setup",
                        "DefaultLanguage", "zh-cn");
    Open([&](frmTask& f) { f.cmdHelp.userClick(); });
    const auto help = ws.calls(support::ScriptedWindowSystem::CallKind::Help);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].name, (root.path() / "install").string() + "\\Help\\HX_Mir_ZH-CN.chm");
    EXPECT_EQ(help[0].flags, frmTask::kHelpContext);
}

}  // namespace
}  // namespace setuptest
