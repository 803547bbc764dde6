// "设定", the status text, the saved selection, and the records exchanged
// with the shell.

#include "ViewFixture.h"

using namespace viewtest;
using namespace pavrinth::res;

namespace {

class FakeNet : public reporting::INetBussiness {
public:
    void FinishFollowUp() override { calls += "Finish;"; }
    bool AskFollowUp() override {
        calls += "Ask;";
        return followUp;
    }
    void TakeSelection(const std::string& rs, long db, const std::string& task, long date) override {
        calls += "Take(" + rs + "," + std::to_string(db) + "," + task + "," + std::to_string(date) + ");";
    }
    void DoFollowUp() override {
        calls += "Do;";
        if (updateParam) CNetGlobalSetting::SetHaveUpdateParam(true);
    }
    std::string calls;
    bool followUp = false;
    bool updateParam = false;
};

}  // namespace

TEST_F(ViewTest, SetCurrentTaskMakesTheRowCurrentTellsTheShellAndSavesIt) {
    CPavrinthView& v = open();
    selectSystem(v, "CW01");
    frame.records.clear();
    const long row = rowOf(v, "CW01", "KB2024");
    grid(v).userActivateRow(row);   // a double click runs "设定"

    EXPECT_EQ(CGlobalSetting::GetReportSystemCode(), "CW01");
    EXPECT_EQ(CGlobalSetting::GetTaskCode(), "KB2024");
    EXPECT_EQ(CGlobalSetting::GetCompanyTypeCode(), "01");
    EXPECT_EQ(CGlobalSetting::GetReportDate(), 202401);   // the earliest, though stored last-but-one
    EXPECT_EQ(frame.kinds(), "4,5,0,1");
    ASSERT_EQ(frame.records.size(), 4u);
    EXPECT_EQ(frame.records[2].value, 3001);
    EXPECT_EQ(frame.records[2].text, "当前任务:2024年财务快报 当前时间:2024年1月");
    EXPECT_EQ(frame.records[3].text, "2024年财务快报");
    for (const auto& r : frame.records) EXPECT_EQ(r.word2, 8);
    EXPECT_EQ(reporting::ShellTrace(),
              (std::vector<std::string>{"RefreshCurrentPeriodData", "RefreshSchemeMenu", "GroupDataPickupRefresh"}));
    EXPECT_EQ(grid(v).cellLook(row, 3).back, 0);
    EXPECT_EQ(grid(v).cellLook(row, 3).fore, forms::kWhite);
    EXPECT_EQ(v.m_gridTask.GetCellType(row, 0), 0);   // the mark comes with the next load
    selectSystem(v, "TJ02");
    selectSystem(v, "CW01");
    EXPECT_EQ(v.m_gridTask.GetCellType(rowOf(v, "CW01", "KB2024"), 0), reporting::CSpreadSheet::kCellTypePicture);
    EXPECT_EQ(grid(v).cellLook(rowOf(v, "CW01", "KB2024"), 3).back, forms::Grid::kGridColor);   // the load drops colours
    grid(v).userSelect(rowOf(v, "CW01", "KB2024"), 2);
    v.SendCommand(ID_SET_CURRENT);

    // Another task: the colours move at once, the picture stays until a reload.
    const long other = rowOf(v, "CW01", "KBSM");
    grid(v).userSelect(other, 2);
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(grid(v).cellLook(row, 3).back, forms::kWhite);
    EXPECT_EQ(grid(v).cellLook(other, 3).back, 0);
    EXPECT_EQ(CGlobalSetting::GetReportDate(), 202402);

    // The selection survives a restart of the shell.
    CGlobalSetting::Reset();
    ASSERT_TRUE(CGlobalSetting::Load(configFile()));
    EXPECT_EQ(CGlobalSetting::GetReportSystemCode(), "CW01");
    EXPECT_EQ(CGlobalSetting::GetTaskCode(), "KBSM");
    EXPECT_EQ(CGlobalSetting::GetCompanyTypeCode(), "02");
    EXPECT_EQ(CGlobalSetting::GetReportDate(), 202402);
}

TEST_F(ViewTest, AfterSetCurrentTaskThePeriodDataIsThatOfTheNewReportSystem) {
    CPavrinthView& v = open();
    // From no system to CW01, then over to TJ02 and back.
    for (const std::string system : {"CW01", "TJ02", "CW01"}) {
        selectSystem(v, system);
        grid(v).userSelect(rowOf(v, system, "KB2024"), 2);
        v.SendCommand(ID_SET_CURRENT);
        ASSERT_EQ(CGlobalSetting::GetReportSystemCode(), system);
        std::map<long, std::string> expected;
        for (auto& [date, name] : reporting::CTaskDataAccess().GetReportDates(system)) expected[date] = name;
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(reporting::CSingletonAllPeriodData::CurrentPeriods(), expected) << system;
    }
}

TEST_F(ViewTest, SetCurrentTaskWithoutARowOrWithoutDates) {
    CPavrinthView& v = open();
    frame.records.clear();
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(messages(), (std::vector<std::string>{"没有选中任务.|64"}));
    EXPECT_TRUE(frame.records.empty());

    db().execute("delete from BSC_ReportDate where ReportSystemCode = 'TJ02'");
    v.LoadReportDateNames();
    selectSystem(v, "TJ02");
    grid(v).userSelect(1, 2);
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(messages().back(), "该任务不存在时间点, 可能是空任务!|64");
    EXPECT_EQ(CGlobalSetting::GetTaskCode(), "KB2024");
    EXPECT_EQ(CGlobalSetting::GetReportSystemCode(), "TJ02");
    EXPECT_EQ(CGlobalSetting::GetReportDate(), 0);
    EXPECT_EQ(frame.records.back().text, "同号的统计任务");
    EXPECT_EQ(frame.records[frame.records.size() - 2].text, "当前任务:同号的统计任务 当前时间没有选择。");
}

TEST_F(ViewTest, StatusTextOfAnUnknownTaskAndUnderCommerceSystemTwo) {
    CPavrinthView& v = open();
    selectSystem(v, "CW01");
    db().execute("insert into BRT_Task (ReportSystemCode, TaskCode, TaskName, StartReportDate) values ('CW01', 'NEW', '新', 202401)");
    v.SendCommand(ID_SET_CURRENT);   // nothing active yet
    selectSystem(v, "TJ02");
    selectSystem(v, "CW01");          // the grid shows NEW; the name maps do not know it
    frame.records.clear();
    grid(v).userSelect(rowOf(v, "CW01", "NEW"), 2);
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(frame.records[2].text, "当前没有选择任务，请选择。");
    EXPECT_EQ(frame.records[3].text, "");

    CGlobalSetting::SetCommerceSystem(2);
    frame.records.clear();
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(frame.kinds(), "4,5");
}

TEST_F(ViewTest, RecordsFromTheShell) {
    CPavrinthView& v = open();
    auto send = [&](int kind, int source) {
        reporting::ShellNotifyRecord r{};
        r.nSourceModule = source;
        r.nKind = kind;
        r.nValue = 77;
        v.OnCmdMsg(0, static_cast<int>(reporting::kShellNotifyCode), &r, nullptr);
        return r.nValue;
    };
    EXPECT_EQ(send(101, 20008), 77);   // its own records: ignored
    EXPECT_EQ(tree(v).count(), 3);
    EXPECT_EQ(send(104, 20008), 77);
    EXPECT_EQ(send(104, 0), 0);
    EXPECT_EQ(tree(v).count(), 3);
    send(101, 0);
    EXPECT_EQ(tree(v).count(), 0);
    EXPECT_EQ(v.m_gridTask.GetMaxRows(), 0);
    EXPECT_TRUE(v.m_mapReportSystem.empty());
    EXPECT_FALSE(v.m_mapTaskName.empty());   // the name maps stay
    send(102, 0);
    send(102, 0);   // twice: still one root
    EXPECT_EQ(treeText(v), "所有报表系统 *\n  CW01|企业财务快报\n  TJ02|统计月报\n");
    frame.records.clear();
    send(103, 0);
    EXPECT_EQ(tree(v).roots().size(), 1u);
    EXPECT_EQ(frame.kinds(), "0,1");
    send(55, 0);   // unknown kinds are left alone
    EXPECT_EQ(tree(v).count(), 3);
}

TEST_F(ViewTest, NetworkEditionFollowsUpAndClosesTheShellForAnUpdate) {
    auto net = std::make_shared<FakeNet>();
    CNetGlobalSetting::SetNetBussinessClass(net);
    CNetGlobalSetting::SetNetReportEdition(true);
    CGlobalSetting::SetDBID(3);
    CPavrinthView& v = open();
    selectSystem(v, "CW01");
    grid(v).userSelect(rowOf(v, "CW01", "KB2024"), 2);

    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(net->calls, "Take(CW01,3,KB2024,202401);Ask;");

    net->calls.clear();
    net->followUp = true;
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(net->calls, "Take(CW01,3,KB2024,202401);Ask;Do;Finish;");

    net->calls.clear();
    net->updateParam = true;
    frame.records.clear();
    ws.clearCalls();
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(net->calls, "Take(CW01,3,KB2024,202401);Ask;Do;");
    EXPECT_EQ(messages(), (std::vector<std::string>{"报表系统需要重新启动以应用更新, 现在将关闭报表系统。|64"}));
    EXPECT_EQ(frame.kinds(), "4,5,0,1");   // the rest of "设定" still runs
    EXPECT_EQ(frame.closes, 0);
    EXPECT_TRUE(CGlobalSetting::GetDBConnection().isOpen());
    mfc::AfxPumpMessages();   // then the frame closes as by its close box
    EXPECT_EQ(frame.closes, 1);
}

TEST_F(ViewTest, RunModeOneInitialisesReportInput) {
    CGlobalSetting::SetRunMode(1);
    CPavrinthView& v = open();
    grid(v).userSelect(1, 2);
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(reporting::ShellTrace().back(), "ReportInputInit");
}

TEST_F(ViewTest, AFailureInsideACommandIsShownAndTheViewGoesOn) {
    struct Broken : FakeNet {
        void TakeSelection(const std::string&, long, const std::string&, long) override {
            throw com::Error(com::Error::kGeneric, "网络服务器没有响应");
        }
    };
    CNetGlobalSetting::SetNetBussinessClass(std::make_shared<Broken>());
    CNetGlobalSetting::SetNetReportEdition(true);
    CPavrinthView& v = open();
    grid(v).userSelect(1, 2);
    grid(v).userActivateRow(1);
    const auto shown = ws.calls(ScriptedWindowSystem::CallKind::Message);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "网络服务器没有响应");
    EXPECT_EQ(shown[0].flags, 64);
    EXPECT_EQ(shown[0].title, CGlobalSetting::GetMessageBoxTitle());
    // The view still works.
    CNetGlobalSetting::SetNetReportEdition(false);
    v.SendCommand(ID_SET_CURRENT);
    EXPECT_EQ(frame.records.back().kind, 1);
    EXPECT_EQ(tree(v).count(), 3);
}
