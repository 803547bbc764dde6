#include <reporting/Database.h>
#include <reporting/Settings.h>
#include <reporting/TaskDataAccess.h>

#include <ado/Sql.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace reporting {

CProgressCtrl::~CProgressCtrl() = default;

namespace {

ado::Connection& Db() { return CGlobalSetting::GetDBConnection(); }

}  // namespace

PeriodNames LoadPeriodNames(const std::string& reportSystemCode) {
    PeriodNames names;
    CADORecordset rs(Db());
    const bool open = reportSystemCode.empty()
                          ? rs.Open("select ReportSystemCode, ReportDate, ReportDateName from BSC_ReportDate")
                          : rs.Open("select ReportSystemCode, ReportDate, ReportDateName from BSC_ReportDate "
                                    "where ReportSystemCode = ?",
                                    {reportSystemCode});
    if (!open) return names;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string system, name;
        long date = 0;
        rs.GetFieldValue(0, system);
        rs.GetFieldValue(1, date);
        rs.GetFieldValue(2, name);
        names.emplace(std::make_pair(system, date), name);
    }
    rs.Close();
    return names;
}

namespace {

std::string PeriodText(const PeriodNames& names, const std::string& system, long date) {
    if (date == -1) return "无";
    auto it = names.find({system, date});
    return it == names.end() || it->second.empty() ? std::to_string(date) : it->second;
}

}  // namespace

bool CTaskDataAccess::GetDBConnection() { return Db().isOpen(); }

std::string CTaskDataAccess::GetUserID() { return CGlobalSetting::GetUserID(); }

namespace {

// Codes and names keyed 0 to n-1 in the statement's order, over what `into`
// holds at those keys; -1 with the reason in `error` when it cannot run.
template <typename Info>
int ReadCodesAndNames(const char* sql, std::map<int, Info>& into, std::string& error) {
    CADORecordset rs(Db());
    if (!rs.Open(sql)) {
        error = rs.GetLastError();
        return -1;
    }
    int key = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Info info;
        rs.GetFieldValue(0, info.strCode);
        rs.GetFieldValue(1, info.strName);
        into[key++] = info;
    }
    rs.Close();
    return 0;
}

}  // namespace

int CTaskDataAccess::GetAllReportSystem(std::map<int, REPORTSYSTEMINFO>& systems) {
    return ReadCodesAndNames(
        "select ReportSystemCode, ReportSystemName from BSC_ReportSystem order by iOrder, ReportSystemCode", systems,
        error_);
}

int CTaskDataAccess::GetCompanyType(void* tree, std::map<int, Pavrinth::_companytypeinfo>& types) {
    (void)tree;
    // The types replace what the map held, but only when they could be read.
    std::map<int, Pavrinth::_companytypeinfo> read;
    if (ReadCodesAndNames("select CompanyTypeCode, CompanyTypeName from BSC_CompanyType order by CompanyTypeCode", read,
                          error_) != 0)
        return -1;
    types = std::move(read);
    return 0;
}

std::vector<std::pair<long, std::string>> CTaskDataAccess::GetReportDates(const std::string& reportSystemCode) {
    std::vector<std::pair<long, std::string>> dates;
    CADORecordset rs(Db());
    if (!rs.Open("select ReportDate, ReportDateName from BSC_ReportDate where ReportSystemCode = ? order by ReportDate",
                 {reportSystemCode})) {
        error_ = rs.GetLastError();
        return dates;
    }
    for (; !rs.IsEOF(); rs.MoveNext()) {
        long date = 0;
        std::string name;
        rs.GetFieldValue(0, date);
        rs.GetFieldValue(1, name);
        dates.emplace_back(date, name);
    }
    rs.Close();
    return dates;
}

std::string CTaskDataAccess::ReportDateName(const std::string& reportSystemCode, long reportDate) {
    CADORecordset rs(Db());
    std::string name;
    if (rs.Open("select ReportDateName from BSC_ReportDate where ReportSystemCode = ? and ReportDate = ?",
                {reportSystemCode, reportDate})) {
        if (!rs.IsEOF()) rs.GetFieldValue(0, name);
        rs.Close();
    }
    return name;
}

void CTaskDataAccess::GetAllTaskInfo(const std::string& reportSystemCode, CSpreadSheet& grid, const std::string& filter) {
    std::string sql =
        "select t.ReportSystemCode, t.TaskCode, t.TaskName, t.TaskDescription, t.StartReportDate, t.EndReportDate, "
        "t.CompanyTypeCode, c.CompanyTypeName, t.bNetTransfer, t.iTransferControl, t.bEnabled, "
        "case when s.ReportSystemCode is null then 0 else 1 end, s.iOrder "
        "from BRT_Task t left join BSC_CompanyType c on c.CompanyTypeCode = t.CompanyTypeCode "
        "left join BSC_ReportSystem s on s.ReportSystemCode = t.ReportSystemCode where 1 = 1";
    std::vector<DbParam> params;
    if (!reportSystemCode.empty()) {
        sql += " and t.ReportSystemCode = ?";
        params.emplace_back(reportSystemCode);
    }
    if (!filter.empty()) {
        sql += " and t.TaskName like ?";
        params.emplace_back("%" + filter + "%");
    }
    // The rows come in the order of the task's key, which its index gives
    // without sorting; the report systems' order is applied below.
    sql += " order by t.ReportSystemCode, t.TaskCode";
    CADORecordset rs(Db());
    grid.SetMaxRows(0);
    if (!rs.Open(sql, params)) {
        error_ = rs.GetLastError();
        return;
    }
    struct Row {
        std::string system, code, name, description, companyCode, companyName;
        long start = 0, end = -1, net = 0, control = 0, enabled = 0;
        long known = 0, order = 0;   // whether the report system exists, its position
    };
    std::vector<Row> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row r;
        rs.GetFieldValue(0, r.system);
        rs.GetFieldValue(1, r.code);
        rs.GetFieldValue(2, r.name);
        rs.GetFieldValue(3, r.description);
        rs.GetFieldValue(4, r.start);
        rs.GetFieldValue(5, r.end);
        rs.GetFieldValue(6, r.companyCode);
        rs.GetFieldValue(7, r.companyName);
        rs.GetFieldValue(8, r.net);
        rs.GetFieldValue(9, r.control);
        rs.GetFieldValue(10, r.enabled);
        rs.GetFieldValue(11, r.known);
        rs.GetFieldValue(12, r.order);
        rows.push_back(std::move(r));
    }
    rs.Close();
    // In the systems' order, as the tree shows them, a task without its
    // system first (where the database puts a null position); stable, so
    // that within a system the key's order stays. The rows' places are
    // sorted, not the rows themselves.
    std::vector<size_t> places(rows.size());
    std::iota(places.begin(), places.end(), size_t{0});
    std::stable_sort(places.begin(), places.end(), [&rows](size_t i, size_t j) {
        const Row& a = rows[i];
        const Row& b = rows[j];
        return a.known != b.known ? a.known < b.known : a.known && a.order < b.order;
    });
    const PeriodNames periods = LoadPeriodNames(reportSystemCode);
    grid.SetMaxRows(static_cast<long>(rows.size()));
    long row = 1;
    // The rows are read once: their texts move into the sheet.
    for (size_t place : places) {
        Row& r = rows[place];
        std::string start = PeriodText(periods, r.system, r.start);
        std::string end = PeriodText(periods, r.system, r.end);
        grid.SetTextMatrix(row, taskcol::kReportSystem, std::move(r.system));
        grid.SetTextMatrix(row, taskcol::kTaskCode, std::move(r.code));
        grid.SetTextMatrix(row, taskcol::kTaskName, std::move(r.name));
        grid.SetTextMatrix(row, taskcol::kDescription, std::move(r.description));
        grid.SetTextMatrix(row, taskcol::kStartPeriod, std::move(start));
        grid.SetCellTag(row, taskcol::kStartPeriod, std::to_string(r.start));
        grid.SetTextMatrix(row, taskcol::kEndPeriod, std::move(end));
        grid.SetCellTag(row, taskcol::kEndPeriod, std::to_string(r.end));
        grid.SetTextMatrix(row, taskcol::kCompanyType, std::move(r.companyName));
        grid.SetCellTag(row, taskcol::kCompanyType, std::move(r.companyCode));
        grid.SetTextMatrix(row, taskcol::kNetTransfer, r.net ? "1" : "0");
        grid.SetTextMatrix(row, taskcol::kTransferControl, std::to_string(r.control));
        grid.SetCellTag(row, taskcol::kTransferControl, std::to_string(r.control));
        grid.SetTextMatrix(row, taskcol::kEnabled, r.enabled ? "1" : "0");
        ++row;
    }
}

bool CTaskDataAccess::checkTask(const Pavrinth::_taskinfo& task, bool adding) {
    if (task.strReportSystemCode.empty()) {
        error_ = "没有指定报表系统!";
        return false;
    }
    if (task.strTaskCode.empty()) {
        error_ = "任务编号不能为空!";
        return false;
    }
    if (task.strTaskName.empty()) {
        error_ = "任务名称不能为空!";
        return false;
    }
    if (task.nEndReportDate != -1 && task.nEndReportDate < task.nStartReportDate) {
        error_ = "结束期间不能早于开始期间!";
        return false;
    }
    CADORecordset rs(Db());
    if (!rs.Open("select TaskCode from BRT_Task where ReportSystemCode = ? and TaskCode = ?",
                 {task.strReportSystemCode, task.strTaskCode})) {
        error_ = rs.GetLastError();
        return false;
    }
    const bool exists = !rs.IsEOF();
    rs.Close();
    if (adding && exists) {
        error_ = "任务编号 " + task.strTaskCode + " 已经存在!";
        return false;
    }
    if (!adding && !exists) {
        error_ = "任务 " + task.strTaskCode + " 不存在, 可能已被删除!";
        return false;
    }
    return true;
}

bool CTaskDataAccess::writeTask(const Pavrinth::_taskinfo& task, bool adding) {
    error_.clear();
    try {
        Transaction tx(Db(), true);   // the caller's, when it holds one
        if (!checkTask(task, adding)) return false;
        const std::vector<DbParam> values = {task.strTaskName, task.strDescription, task.nStartReportDate,
                                             task.nEndReportDate, task.strCompanyTypeCode,
                                             static_cast<long>(task.bNetTransfer ? 1 : 0), task.nTransferControl,
                                             static_cast<long>(task.bEnabled ? 1 : 0), task.strReportSystemCode,
                                             task.strTaskCode};
        const char* sql = adding
                              ? "insert into BRT_Task (TaskName, TaskDescription, StartReportDate, EndReportDate, "
                                "CompanyTypeCode, bNetTransfer, iTransferControl, bEnabled, ReportSystemCode, TaskCode) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                              : "update BRT_Task set TaskName = ?, TaskDescription = ?, StartReportDate = ?, "
                                "EndReportDate = ?, CompanyTypeCode = ?, bNetTransfer = ?, iTransferControl = ?, "
                                "bEnabled = ? where ReportSystemCode = ? and TaskCode = ?";
        if (!ExecuteSql(Db(), sql, values, &error_)) return false;
        tx.commit();
        return true;
    } catch (const com::Error& e) {
        error_ = e.description();
        return false;
    }
}

bool CTaskDataAccess::AddTask(const Pavrinth::_taskinfo& task) { return writeTask(task, true); }
bool CTaskDataAccess::EditTask(const Pavrinth::_taskinfo& task) { return writeTask(task, false); }

int CTaskDataAccess::DeleteTaskData(const std::string& reportSystemCode, const std::string& taskCode, long dbId,
                                    CProgressCtrl* progress) {
    (void)dbId;
    error_.clear();
    std::vector<std::string> tables;
    {
        CADORecordset rs(Db());
        if (!rs.Open("select TableCode from BSC_BasicTable where ReportSystemCode = ? order by TableCode",
                     {reportSystemCode})) {
            error_ = rs.GetLastError();
            return -1;
        }
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string t;
            rs.GetFieldValue(0, t);
            tables.push_back(t);
        }
        rs.Close();
    }
    if (progress) progress->SetRange(0, static_cast<int>(tables.size()));
    int done = 0;
    for (const std::string& table : tables) {
        // Only tables that hold rows per task carry a task code column; a
        // table dropped already has nothing to delete.
        bool perTask = false;
        try {
            perTask = Db().execute("select * from " + ado::QuoteIdentifier(table) + " where 1 = 0").findField("TaskCode") !=
                      nullptr;
        } catch (const com::Error&) {
            perTask = false;   // dropped already: nothing of the task is left in it
        }
        if (perTask &&
            !ExecuteSql(Db(), "delete from " + ado::QuoteIdentifier(table) + " where TaskCode = ?", {taskCode}, &error_))
            return -1;
        if (progress) progress->SetPos(++done);
    }
    return 0;
}

bool CTaskDataAccess::DeleteTask(const std::string& reportSystemCode, const std::string& taskCode) {
    error_.clear();
    if (!ExecuteSql(Db(), "delete from BRT_Task where ReportSystemCode = ? and TaskCode = ?",
                    {reportSystemCode, taskCode}, &error_)) {
        error_ = "删除任务失败: " + error_;
        return false;
    }
    return true;
}

int CTaskDataAccess::DeleteTaskReport(const std::string& reportSystemCode, const std::string& taskCode, long dbId) {
    (void)dbId;
    error_.clear();
    return ExecuteSql(Db(), "delete from BRT_TaskReport where ReportSystemCode = ? and TaskCode = ?",
                      {reportSystemCode, taskCode}, &error_)
               ? 0
               : -1;
}

int CTaskDataAccess::ExchangeReportSystemOrder(const std::string& first, const std::string& second) {
    error_.clear();
    try {
        Transaction tx(Db(), true);   // the caller's, when it holds one
        long a = 0;
        long b = 0;
        int found = 0;
        CADORecordset rs(Db());
        if (!rs.Open("select ReportSystemCode, iOrder from BSC_ReportSystem where ReportSystemCode in (?, ?)",
                     {first, second})) {
            error_ = rs.GetLastError();
            return -1;
        }
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string code;
            long order = 0;
            rs.GetFieldValue(0, code);
            rs.GetFieldValue(1, order);
            (code == first ? a : b) = order;
            ++found;
        }
        rs.Close();
        if (found != 2 || first == second) {
            error_ = "报表系统不存在!";
            return -1;
        }
        // Equal positions would swap into the same order: give them distinct ones.
        if (a == b) ++b;
        if (!ExecuteSql(Db(), "update BSC_ReportSystem set iOrder = ? where ReportSystemCode = ?", {b, first}, &error_) ||
            !ExecuteSql(Db(), "update BSC_ReportSystem set iOrder = ? where ReportSystemCode = ?", {a, second}, &error_))
            return -1;
        tx.commit();
        return 0;
    } catch (const com::Error& e) {
        error_ = e.description();
        return -1;
    }
}

}  // namespace reporting
