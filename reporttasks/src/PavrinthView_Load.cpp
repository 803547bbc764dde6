// The initial update, the tree of report systems, the task grid, the name
// maps behind the status text and the report dates of a task.
#include "PavrinthView.h"

#include "resource.h"

#include <reporting/Database.h>
#include <reporting/Settings.h>

#include <com/Text.h>

namespace pavrinth {

using namespace res;
using reporting::CGlobalSetting;
using reporting::CTaskDataAccess;
namespace taskcol = reporting::taskcol;

namespace {
bool s_bInitialUpdateDone = false;
constexpr const char* kRootText = "所有报表系统";
}  // namespace

void CPavrinthView::ResetLibraryState() { s_bInitialUpdateDone = false; }

void CPavrinthView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    if (!CGlobalSetting::IsPlugLoadDelay() && s_bInitialUpdateDone) return;

    m_pTreeImageList = std::make_unique<mfc::CImageList>();
    m_pTreeImageList->Create(16, 16, 32, 2, 10);
    m_pTreeImageList->SetBkColor(forms::kSysWindow);
    mfc::HINSTANCE module = mfc::AfxGetModuleHandle(kModuleName);
    m_pTreeImageList->Add(mfc::LoadImageKey(module, IDI_TREE_ROOT));
    m_pTreeImageList->Add(mfc::LoadImageKey(module, IDI_REPORT_SYSTEM));
    m_treeReportSystem.SetImageList(m_pTreeImageList.get(), mfc::TVSIL_NORMAL);

    m_gridTask.SetMaxCols(taskcol::kCount);
    m_gridTask.InsertCols(taskcol::kReportSystem, 1);
    m_gridTask.SetTextMatrix(0, taskcol::kReportSystem, "系统编号");
    m_gridTask.SetColWidth(taskcol::kReportSystem, 900);

    GetViewWnd(this);
    SetupLayout();
    RebuildReportSystemTree();
    m_gridTask.SetColHidden(taskcol::kEnabled, true);
    m_gridTask.SetColHidden(taskcol::kNetTransfer, true);
    m_gridTask.SetColHidden(taskcol::kTransferControl, true);
    LoadTaskNames();
    LoadReportDateNames();
    UpdateStatusText(CGlobalSetting::GetReportSystemCode(), CGlobalSetting::GetTaskCode());
    s_bInitialUpdateDone = true;
}

void CPavrinthView::RebuildReportSystemTree() {
    LoadTaskNames();
    LoadReportDateNames();
    m_gridTask.SetMaxRows(0);
    CTaskDataAccess access;
    if (!access.GetDBConnection()) return;
    m_mapReportSystem.clear();
    if (access.GetAllReportSystem(m_mapReportSystem) != 0 || access.GetCompanyType(nullptr, m_mapCompanyType) != 0) return;

    // A rebuild replaces the tree: without this a second one showed two roots.
    m_treeReportSystem.DeleteAllItems();
    mfc::HTREEITEM root = m_treeReportSystem.InsertItem(kRootText, 0, 0, mfc::TVI_ROOT);
    m_treeReportSystem.SetItemData(root, 0);
    const int count = static_cast<int>(m_mapReportSystem.size());
    for (int i = 0; i < count; ++i) {
        auto it = m_mapReportSystem.find(i);
        if (it == m_mapReportSystem.end()) continue;
        mfc::HTREEITEM item = m_treeReportSystem.InsertItem(it->second.strCode + "|" + it->second.strName, 1, 1, root);
        m_treeReportSystem.SetItemData(item, i);
        it->second.hItem = item;
    }

    mfc::HTREEITEM select = root;
    const std::string current = CGlobalSetting::GetReportSystemCode();
    if (!current.empty()) {
        for (const auto& [key, info] : m_mapReportSystem) {
            if (info.strCode == current) {
                select = info.hItem;
                break;
            }
        }
    }
    m_treeReportSystem.SelectItem(select);
}

int CPavrinthView::ClearAll() {
    m_treeReportSystem.DeleteAllItems();
    m_gridTask.SetMaxRows(0);
    m_mapCompanyType.clear();
    m_mapReportSystem.clear();
    return 1;
}

int CPavrinthView::ReloadAll() {
    ClearAll();
    RebuildReportSystemTree();
    UpdateStatusText(CGlobalSetting::GetReportSystemCode(), CGlobalSetting::GetTaskCode());
    return 1;
}

int CPavrinthView::LoadTaskNames() {
    m_mapTaskName.clear();
    reporting::CADORecordset rs(CGlobalSetting::GetDBConnection());
    if (!rs.Open("select ReportSystemCode, TaskCode, TaskName from BRT_Task", {}, 0, 3)) return 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::string system, code, name;
        rs.GetFieldValue(0, system);
        rs.GetFieldValue(1, code);
        rs.GetFieldValue(2, name);
        // A code already present keeps its first name.
        m_mapTaskName[std::move(system)].try_emplace(std::move(code), std::move(name));
    }
    rs.Close();
    return 1;
}

void CPavrinthView::LoadReportDateNames() { m_mapReportDateName = reporting::LoadPeriodNames({}); }

void CPavrinthView::LoadTaskReportDates(const std::string& reportSystemCode, const std::string& taskCode,
                                        std::vector<int>& dates) {
    // A task is known by its report system and its code: the same code in
    // another system is another task.
    reporting::CADORecordset task(CGlobalSetting::GetDBConnection());
    if (!task.Open("select StartReportDate, EndReportDate from BRT_Task where ReportSystemCode = ? and TaskCode = ?",
                   {reportSystemCode, taskCode}, 0, 3))
        return;
    if (task.IsEOF()) return task.Close();
    long start = 0;
    long end = -1;
    task.GetFieldValue("StartReportDate", start);
    task.GetFieldValue("EndReportDate", end);
    task.Close();

    std::string sql = "select ReportDate from BSC_ReportDate where ReportSystemCode = ? and ReportDate >= ?";
    std::vector<reporting::DbParam> params{reportSystemCode, start};
    if (end != -1) {
        sql += " and ReportDate <= ?";
        params.emplace_back(end);
    }
    // In order, so that the first date of the list is the earliest.
    sql += " order by ReportDate";
    reporting::CADORecordset rs(CGlobalSetting::GetDBConnection());
    if (!rs.Open(sql, params, 0, 3)) return;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        long date = 0;
        rs.GetFieldValue(0, date);
        dates.push_back(static_cast<int>(date));
    }
    rs.Close();
}

int CPavrinthView::SelectedReportSystemKey() const {
    mfc::HTREEITEM item = m_treeReportSystem.GetSelectedItem();
    if (!item || item == m_treeReportSystem.GetRootItem()) return -1;
    return static_cast<int>(m_treeReportSystem.GetItemData(item));
}

void CPavrinthView::OnTreeSelChanged(mfc::LRESULT* result) {
    m_gridTask.SetRedraw(false);
    m_gridTask.SetMaxRows(0);
    std::string code;
    auto it = m_mapReportSystem.find(SelectedReportSystemKey());
    if (it != m_mapReportSystem.end()) code = it->second.strCode;
    CTaskDataAccess access;
    access.GetDBConnection();
    access.GetUserID();
    access.GetAllTaskInfo(code, m_gridTask, "");
    MarkCurrentTaskRow();
    m_gridTask.SetRedraw(true);
    *result = 0;
}

void CPavrinthView::ReloadGrid(const std::string& reportSystemCode) {
    CTaskDataAccess access;
    m_gridTask.SetRedraw(false);
    m_gridTask.SetMaxRows(0);
    access.GetAllTaskInfo(reportSystemCode, m_gridTask, "");
    MarkCurrentTaskRow();
    m_gridTask.SetRedraw(true);
}

void CPavrinthView::MarkCurrentTaskRow() {
    const std::string task = CGlobalSetting::GetTaskCode();
    const std::string system = CGlobalSetting::GetReportSystemCode();
    for (long row = 1; row <= m_gridTask.GetMaxRows(); ++row) {
        if (com::SameAscii(task, m_gridTask.GetTextMatrix(row, taskcol::kTaskCode)) &&
            com::SameAscii(system, m_gridTask.GetTextMatrix(row, taskcol::kReportSystem))) {
            m_gridTask.SetPictureCell(row, taskcol::kMark, m_hCurrentTaskBitmap);
            return;
        }
    }
}

}  // namespace pavrinth
