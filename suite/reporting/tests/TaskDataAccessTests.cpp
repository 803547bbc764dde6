// The task data access over the shared connection: report systems, company
// types, grid rows, and the atomic add, edit and order exchange.

#include "ReportDb.h"

#include <reporting/TaskDataAccess.h>

using namespace reporting;
using reportingtest::ReportDb;

namespace {

Pavrinth::_taskinfo NewTask(const std::string& code) {
    Pavrinth::_taskinfo t;
    t.strReportSystemCode = "CW01";
    t.strTaskCode = code;
    t.strTaskName = "新任务" + code;
    t.strDescription = "说明";
    t.nStartReportDate = 202401;
    t.nEndReportDate = 202403;
    t.strCompanyTypeCode = "02";
    t.bNetTransfer = true;
    t.nTransferControl = 1;
    t.bEnabled = true;
    return t;
}

}  // namespace

TEST_F(ReportDb, ReportSystemsAndCompanyTypesAreKeyedInTheirOrder) {
    seedTwoSystems();
    db().execute("update BSC_ReportSystem set iOrder = 5 where ReportSystemCode = 'CW01'");
    CTaskDataAccess a;
    ASSERT_TRUE(a.GetDBConnection());
    std::map<int, CTaskDataAccess::REPORTSYSTEMINFO> systems;
    ASSERT_EQ(a.GetAllReportSystem(systems), 0);
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].strCode, "TJ02");
    EXPECT_EQ(systems[1].strName, "企业财务快报");
    std::map<int, Pavrinth::_companytypeinfo> types;
    ASSERT_EQ(a.GetCompanyType(nullptr, types), 0);
    EXPECT_EQ(types[1].strName, "商贸企业");
    db().execute("drop table BSC_CompanyType");
    EXPECT_NE(a.GetCompanyType(nullptr, types), 0);
    db().close();
    EXPECT_FALSE(a.GetDBConnection());
}

TEST_F(ReportDb, TaskRowsCarryTextsAndTagsInTheirColumns) {
    seedTwoSystems();
    CSpreadSheet grid;
    grid.SetMaxCols(taskcol::kCount);
    CTaskDataAccess a;
    a.GetAllTaskInfo("CW01", grid, "");
    ASSERT_EQ(grid.GetMaxRows(), 2);
    EXPECT_EQ(grid.GetTextMatrix(1, taskcol::kReportSystem), "CW01");
    EXPECT_EQ(grid.GetTextMatrix(1, taskcol::kTaskCode), "KB2024");
    EXPECT_EQ(grid.GetTextMatrix(1, taskcol::kStartPeriod), "2024年1月");
    EXPECT_EQ(grid.GetCellTag(1, taskcol::kStartPeriod), "202401");
    EXPECT_EQ(grid.GetTextMatrix(1, taskcol::kEndPeriod), "无");
    EXPECT_EQ(grid.GetCellTag(1, taskcol::kEndPeriod), "-1");
    EXPECT_EQ(grid.GetTextMatrix(1, taskcol::kCompanyType), "工业企业");
    EXPECT_EQ(grid.GetCellTag(1, taskcol::kCompanyType), "01");
    EXPECT_EQ(grid.GetTextMatrix(1, taskcol::kNetTransfer), "1");
    EXPECT_EQ(grid.GetCellTag(1, taskcol::kTransferControl), "2");
    EXPECT_EQ(grid.GetTextMatrix(2, taskcol::kEnabled), "0");
    a.GetAllTaskInfo("", grid, "");
    EXPECT_EQ(grid.GetMaxRows(), 3);
    a.GetAllTaskInfo("", grid, "统计");
    EXPECT_EQ(grid.GetMaxRows(), 1);
}

TEST_F(ReportDb, EveryTaskRowIsWholeInTheSystemsOrderWithItsOwnPeriodNames) {
    seedTwoSystems();
    // A task whose report system is gone comes first, as a null position sorts.
    db().execute("update BSC_ReportDate set ReportDateName = '一月' where ReportSystemCode = 'TJ02';"
                 "insert into BRT_Task (ReportSystemCode, TaskCode, TaskName, TaskDescription, StartReportDate, "
                 "EndReportDate, CompanyTypeCode, bNetTransfer, iTransferControl, bEnabled) values "
                 "('ZZ99', 'X1', '无主任务', '', 202401, -1, '02', 0, 0, 1)");
    struct Row {
        const char *system, *code, *name, *description, *start, *end, *company, *companyCode;
    };
    const Row orphan{"ZZ99", "X1", "无主任务", "", "202401", "无", "商贸企业", "02"};
    const Row tj{"TJ02", "KB2024", "同号的统计任务", "", "一月", "一月", "工业企业", "01"};
    const Row cw1{"CW01", "KB2024", "2024年财务快报", "各月快报", "2024年1月", "无", "工业企业", "01"};
    const Row cw2{"CW01", "KBSM", "商贸快报", "", "2024年2月", "2024年2月", "商贸企业", "02"};
    struct Case {
        long tjOrder;   // CW01 stands at 1
        std::vector<const Row*> rows;
    };
    const Case cases[] = {{0, {&orphan, &tj, &cw1, &cw2}}, {1, {&orphan, &cw1, &cw2, &tj}}, {2, {&orphan, &cw1, &cw2, &tj}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tjOrder);
        db().execute("update BSC_ReportSystem set iOrder = " + std::to_string(c.tjOrder) + " where ReportSystemCode = 'TJ02'");
        CSpreadSheet grid;
        grid.SetMaxCols(taskcol::kCount);
        CTaskDataAccess a;
        a.GetAllTaskInfo("", grid, "");
        ASSERT_EQ(grid.GetMaxRows(), static_cast<long>(c.rows.size()));
        for (long r = 1; r <= grid.GetMaxRows(); ++r) {
            const Row& want = *c.rows[static_cast<size_t>(r - 1)];
            SCOPED_TRACE(r);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kReportSystem), want.system);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kTaskCode), want.code);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kTaskName), want.name);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kDescription), want.description);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kStartPeriod), want.start);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kEndPeriod), want.end);
            EXPECT_EQ(grid.GetTextMatrix(r, taskcol::kCompanyType), want.company);
            EXPECT_EQ(grid.GetCellTag(r, taskcol::kCompanyType), want.companyCode);
        }
    }
}

TEST_F(ReportDb, AddAndEditRefuseWithAReasonAndWriteOnlyWhenValid) {
    seedTwoSystems();
    CTaskDataAccess a;
    ASSERT_TRUE(a.AddTask(NewTask("N1")));
    EXPECT_EQ(scalar("select TaskName || '|' || CompanyTypeCode || '|' || bNetTransfer from BRT_Task where TaskCode = 'N1'"),
              "新任务N1|02|1");

    struct Case {
        const char* what;
        std::function<void(Pavrinth::_taskinfo&)> change;
        const char* error;
    };
    const Case cases[] = {
        {"duplicate", [](auto&) {}, "任务编号 N1 已经存在!"},
        {"no code", [](auto& t) { t.strTaskCode.clear(); }, "任务编号不能为空!"},
        {"no name", [](auto& t) { t.strTaskName.clear(); }, "任务名称不能为空!"},
        {"end before start", [](auto& t) { t.nEndReportDate = 202312; }, "结束期间不能早于开始期间!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pavrinth::_taskinfo t = NewTask("N1");
        c.change(t);
        EXPECT_FALSE(a.AddTask(t));
        EXPECT_EQ(a.GetErrorText(), c.error);
    }
    EXPECT_EQ(scalar("select count(*) from BRT_Task"), "4");
    EXPECT_FALSE(db().inTransaction());

    Pavrinth::_taskinfo t = NewTask("N1");
    t.strTaskName = "改名";
    t.nEndReportDate = -1;
    ASSERT_TRUE(a.EditTask(t));
    EXPECT_EQ(scalar("select TaskName || EndReportDate from BRT_Task where TaskCode = 'N1'"), "改名-1");
    t.strTaskCode = "GONE";
    EXPECT_FALSE(a.EditTask(t));
    EXPECT_EQ(a.GetErrorText(), "任务 GONE 不存在, 可能已被删除!");
}

TEST_F(ReportDb, ExchangingTheOrderSwapsBothOrNeither) {
    seedTwoSystems();
    CTaskDataAccess a;
    EXPECT_EQ(a.ExchangeReportSystemOrder("CW01", "TJ02"), 0);
    EXPECT_EQ(scalar("select group_concat(ReportSystemCode) from (select * from BSC_ReportSystem order by iOrder)"),
              "TJ02,CW01");
    EXPECT_NE(a.ExchangeReportSystemOrder("CW01", "NONE"), 0);
    EXPECT_EQ(scalar("select group_concat(iOrder) from (select * from BSC_ReportSystem order by ReportSystemCode)"), "2,1");
    // The second update fails: the first is undone.
    execRaw("create trigger no_tj before update on BSC_ReportSystem when old.ReportSystemCode = 'TJ02' "
                 "begin select raise(abort, 'refused'); end");
    EXPECT_NE(a.ExchangeReportSystemOrder("CW01", "TJ02"), 0);
    EXPECT_EQ(scalar("select group_concat(iOrder) from (select * from BSC_ReportSystem order by ReportSystemCode)"), "2,1");
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(ReportDb, TaskDeletionsTouchOnlyTheTaskOfItsReportSystem) {
    seedTwoSystems();
    CTaskDataAccess a;
    struct Progress : CProgressCtrl {
        int upper = -1;
        int pos = -1;
        void SetRange(int, int u) override { upper = u; }
        void SetPos(int p) override { pos = p; }
    } progress;
    EXPECT_EQ(a.DeleteTaskData("CW01", "KB2024", 1, &progress), 0);
    EXPECT_EQ(progress.upper, 2);
    EXPECT_EQ(progress.pos, 2);
    EXPECT_EQ(scalar("select group_concat(TaskCode) from CW01_LR"), "KBSM");
    EXPECT_EQ(scalar("select count(*) from [CW01 \"odd]]]"), "0");
    EXPECT_TRUE(a.DeleteTask("CW01", "KB2024"));
    EXPECT_EQ(a.DeleteTaskReport("CW01", "KB2024", 1), 0);
    EXPECT_EQ(scalar("select group_concat(ReportSystemCode) from BRT_Task where TaskCode = 'KB2024'"), "TJ02");
    EXPECT_EQ(scalar("select group_concat(ReportSystemCode) from BRT_TaskReport"), "TJ02");
}
