// Adding, modifying and deleting tasks; moving and deleting report systems.
#include "PavrinthView.h"

#include "resource.h"

#include <reporting/Database.h>
#include <reporting/Dialogs.h>
#include <reporting/Settings.h>

#include <cstdlib>

namespace pavrinth {

using reporting::CGlobalSetting;
using reporting::CTaskDataAccess;
using reporting::Transaction;
namespace taskcol = reporting::taskcol;

namespace {

// The leading decimal number of a cell tag; 0 when it has none.
long LeadingNumber(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

std::string Format(std::string text, const std::vector<std::string>& values) {
    size_t at = 0;
    for (const std::string& v : values) {
        at = text.find("%s", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, v);
        at += v.size();
    }
    return text;
}

}  // namespace

void CPavrinthView::OnAddTask() {
    if (!PermissionGranted()) return;
    auto it = m_mapReportSystem.find(SelectedReportSystemKey());
    std::string code = it != m_mapReportSystem.end() ? it->second.strCode : CGlobalSetting::GetReportSystemCode();
    if (code.empty()) return;

    reporting::CTaskInfoDlg dlg;
    dlg.SetDlgType(reporting::CTaskInfoDlg::kAdd);
    dlg.SetComType(m_mapCompanyType);
    dlg.SetReportSystemCode(code);
    if (dlg.DoModal() != mfc::IDOK) return;
    Pavrinth::_taskinfo task;
    dlg.GetTaskInfo(task);
    task.strReportSystemCode = code;

    CTaskDataAccess access;
    if (!access.GetDBConnection()) return;
    if (!access.AddTask(task)) return ShowMessage(access.GetErrorText(), forms::mb::kIconInformation);
    ReloadGrid(code);
    // The status text names tasks from the maps: the new task joins them.
    LoadTaskNames();
    LoadReportDateNames();
}

void CPavrinthView::OnModifyTask() {
    if (!PermissionGranted()) return;
    const long row = m_gridTask.GetActiveRow();
    if (row <= 0) return ShowMessage("没有选中任务.", forms::mb::kIconInformation);

    Pavrinth::_taskinfo task;
    task.strReportSystemCode = m_gridTask.GetTextMatrix(row, taskcol::kReportSystem);
    task.strTaskCode = m_gridTask.GetTextMatrix(row, taskcol::kTaskCode);
    task.strTaskName = m_gridTask.GetTextMatrix(row, taskcol::kTaskName);
    task.strDescription = m_gridTask.GetTextMatrix(row, taskcol::kDescription);
    task.nStartReportDate = LeadingNumber(m_gridTask.GetCellTag(row, taskcol::kStartPeriod));
    task.nEndReportDate = LeadingNumber(m_gridTask.GetCellTag(row, taskcol::kEndPeriod));
    task.strCompanyTypeCode = m_gridTask.GetCellTag(row, taskcol::kCompanyType);
    for (const auto& [key, type] : m_mapCompanyType) {
        if (type.strCode == task.strCompanyTypeCode) {
            task.nCompanyTypeKey = key;
            break;
        }
    }
    task.bNetTransfer = m_gridTask.GetTextMatrix(row, taskcol::kNetTransfer) == "1";
    task.nTransferControl = LeadingNumber(m_gridTask.GetCellTag(row, taskcol::kTransferControl));
    task.bEnabled = m_gridTask.GetTextMatrix(row, taskcol::kEnabled) == "1";

    reporting::CTaskInfoDlg dlg;
    dlg.SetDlgType(reporting::CTaskInfoDlg::kModify);
    dlg.SetComType(m_mapCompanyType);
    dlg.SetTaskInfo(task);
    dlg.SetReportSystemCode(task.strReportSystemCode);
    if (dlg.DoModal() != mfc::IDOK) return;
    dlg.GetTaskInfo(task);

    CTaskDataAccess access;
    if (!access.GetDBConnection()) return;
    access.GetUserID();
    if (!access.EditTask(task)) return ShowMessage(access.GetErrorText(), forms::mb::kIconInformation);
    ReloadGrid(task.strReportSystemCode);
    LoadTaskNames();
    LoadReportDateNames();
    // The current task renamed: the shell shows its new name.
    if (task.strTaskCode == CGlobalSetting::GetTaskCode() && task.strReportSystemCode == CGlobalSetting::GetReportSystemCode())
        UpdateStatusText(task.strReportSystemCode, task.strTaskCode);
}

void CPavrinthView::OnDelete() {
    if (!PermissionGranted()) return;
    auto it = m_mapReportSystem.find(SelectedReportSystemKey());
    if (it == m_mapReportSystem.end()) return;
    const std::string code = it->second.strCode;
    const std::string name = it->second.strName;

    bool hasTask = false;
    {
        reporting::CADORecordset rs(CGlobalSetting::GetDBConnection());
        if (!rs.Open("select top 1 TaskCode from BRT_Task where ReportSystemCode = ?", {code}, 0, 3)) return;
        hasTask = !rs.IsEOF();
        rs.Close();
    }

    if (!hasTask) {
        if (MessageBox(Format("是否确认要删除报表系统(%s|%s)?", {code, name}), CGlobalSetting::GetMessageBoxTitle(), 68) !=
            mfc::IDYES)
            return;
        if (DeleteReportSystem(code)) {
            ShowMessage(Format("删除报表系统成功(%s|%s)!", {code, name}), forms::mb::kIconInformation);
            ReloadAll();
        } else {
            ShowMessage(Format("删除报表系统失败(%s|%s)!", {code, name}), forms::mb::kIconInformation);
        }
        return;
    }

    const long row = m_gridTask.GetActiveRow();
    if (row <= 0) return ShowMessage("没有选中任务.", forms::mb::kIconInformation);
    const std::string rsCode = m_gridTask.GetTextMatrix(row, taskcol::kReportSystem);
    const std::string taskCode = m_gridTask.GetTextMatrix(row, taskcol::kTaskCode);
    if (MessageBox(Format("是否删除任务\n%s ?\n(将会删除任务的全部数据!)", {taskCode}), CGlobalSetting::GetMessageBoxTitle(),
                   36) != mfc::IDYES)
        return;

    reporting::CProgressDlg progress;
    progress.Create(reporting::res::kProgressDlg);
    progress.SetLabelText("正在删除任务的全部数据...");
    progress.CenterWindow();
    progress.ShowDialog();
    // The progress window closes however the deletion ends.
    struct Closer {
        reporting::CProgressDlg& dlg;
        ~Closer() { dlg.DestroyWindow(); }
    } closer{progress};

    CTaskDataAccess access;
    if (!access.GetDBConnection()) return;
    {
        Transaction tx(CGlobalSetting::GetDBConnection());
        if (access.DeleteTaskData(rsCode, taskCode, CGlobalSetting::GetDBID(), progress.GetProgressCtrl()) != 0) {
            ShowMessage("删除任务失败!", forms::mb::kIconInformation);
            return tx.rollback();
        }
        if (!access.DeleteTask(rsCode, taskCode)) {
            ShowMessage(access.GetErrorText(), forms::mb::kIconInformation);
            return tx.rollback();
        }
        if (access.DeleteTaskReport(rsCode, taskCode, CGlobalSetting::GetDBID()) != 0) {
            ShowMessage("删除任务失败!", forms::mb::kIconInformation);
            return tx.rollback();
        }
        tx.commit();
    }

    m_gridTask.DeleteRows(row, 1);
    m_gridTask.SetMaxRows(m_gridTask.GetMaxRows() - 1);

    if (taskCode == CGlobalSetting::GetTaskCode() && rsCode == CGlobalSetting::GetReportSystemCode()) {
        CGlobalSetting::SetTaskCode("");
        CGlobalSetting::SetReportDate(0);
        CGlobalSetting::SetReportSystemCode("");
        CGlobalSetting::SetCompanyTypeCode("");
        SendNotify(reporting::notify::kSelectionChanged, 0, "");
        UpdateStatusText(rsCode, "");
        SaveCurrentSelection();
    }
}

bool CPavrinthView::DeleteReportSystem(const std::string& reportSystemCode) {
    ado::Connection& db = CGlobalSetting::GetDBConnection();
    try {
        Transaction tx(db);
        reporting::CADORecordset rs(db);
        if (!rs.Open("select TableCode from BSC_BasicTable where ReportSystemCode = ?", {reportSystemCode}, 0, 3)) {
            tx.rollback();
            return false;
        }
        std::vector<std::string> tables;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            std::string table;
            rs.GetFieldValue("TableCode", table);
            tables.push_back(table);
        }
        for (const std::string& table : tables) {
            if (reporting::CDBSvr::DropTable(db, table, 0) == 0) {
                rs.Close();
                tx.rollback();
                return false;
            }
        }
        rs.Close();
        for (const char* sql : {"delete from BSC_BasicField where ReportSystemCode = ?",
                                "delete from BSC_BasicTable where ReportSystemCode = ?",
                                "delete from BSC_ReportDate where ReportSystemCode = ?",
                                "delete from BSC_ReportSystem where ReportSystemCode = ?"}) {
            if (!reporting::ExecuteSql(db, sql, {reportSystemCode})) {
                tx.rollback();
                return false;
            }
        }
        tx.commit();
        return true;
    } catch (const com::Error&) {
        return false;
    }
}

void CPavrinthView::OnMoveUp() { MoveReportSystem(true); }
void CPavrinthView::OnMoveDown() { MoveReportSystem(false); }

void CPavrinthView::MoveReportSystem(bool up) {
    if (!PermissionGranted()) return;
    mfc::HTREEITEM selected = m_treeReportSystem.GetSelectedItem();
    if (!selected) return;
    mfc::HTREEITEM neighbour =
        up ? m_treeReportSystem.GetPrevSiblingItem(selected) : m_treeReportSystem.GetNextSiblingItem(selected);
    if (!neighbour) return;
    const int keySel = static_cast<int>(m_treeReportSystem.GetItemData(selected));
    const int keyNext = static_cast<int>(m_treeReportSystem.GetItemData(neighbour));
    auto a = m_mapReportSystem.find(keySel);
    auto b = m_mapReportSystem.find(keyNext);
    if (selected == m_treeReportSystem.GetRootItem() || a == m_mapReportSystem.end() || b == m_mapReportSystem.end())
        return;
    const std::string codeSel = a->second.strCode;
    const std::string codeNext = b->second.strCode;
    if (codeSel.empty() || codeNext.empty()) return;
    const std::string labelSel = codeSel + "|" + a->second.strName;
    const std::string labelNext = codeNext + "|" + b->second.strName;

    CTaskDataAccess access;
    if (access.ExchangeReportSystemOrder(codeSel, codeNext) != 0) return;
    m_treeReportSystem.SetItemText(selected, labelNext);
    m_treeReportSystem.SetItemData(selected, keyNext);
    m_treeReportSystem.SetItemText(neighbour, labelSel);
    m_treeReportSystem.SetItemData(neighbour, keySel);
    a->second.hItem = neighbour;
    b->second.hItem = selected;
    m_treeReportSystem.SelectItem(neighbour);
}

}  // namespace pavrinth
