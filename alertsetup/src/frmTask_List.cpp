// The schedule list: the grid, the button states and the schedule commands.

#include "frmTask.h"

#include "Module.h"
#include "frmSchedule.h"

#include <ado/Ado.h>
#include <forms/WindowSystem.h>

#include <unordered_map>

namespace alertsetup {

namespace {

constexpr const char* kOperatorSource = "操作员";
constexpr const char* kHasSystemDatabase = "SELECT name FROM master.dbo.sysdatabases WHERE name = N'zrsystem'";

std::string Attribute(const xml::Node& node, const char* name) { return node.getAttribute(name).value_or(""); }

xml::Node DocumentElement() { return defs::Require(defs::gConfigDoc).documentElement(); }

}  // namespace

void frmTask::InitScheduleGrid() {
    MSFlexGrid1.setCols(4);
    MSFlexGrid1.setRows(2);
    defs::SetNoResArgs();
    const char* keys[] = {"String.XQ.RX.Task.0075", "String.XQ.RX.Task.0076", "String.XQ.RX.Task.0077",
                          "String.XQ.RX.Task.0078"};
    const int widths[] = {2000, 2000, 1000, 3000};
    for (int c = 0; c < 4; ++c) {
        MSFlexGrid1.setTextMatrix(0, c, defs::GetString(keys[c]));
        MSFlexGrid1.setColWidth(c, widths[c]);
    }
}

void frmTask::LoadSchedules() {
    xml::Node sms = defs::Require(defs::gConfigDoc).selectSingleNode("//Communication/Sms");
    if (!sms.isNull()) {
        if (!sms.hasAttribute("server"))
            sms.setAttribute("server", "");
        else
            SmsServer.setText(Attribute(sms, "server"));
    }

    // The sources by name, the first of each name as a lookup would find it.
    std::unordered_map<std::string, xml::Node> sources;
    for (const xml::Node& alert : defs::Require(defs::gSourceDoc).selectNodes("//Alert"))
        sources.emplace(Attribute(alert, "name"), alert);

    defs::SetNoResArgs();
    const std::string started = defs::GetString("String.XQ.RX.Task.0081");
    const std::string stopped = defs::GetString("String.XQ.RX.Task.0082");
    const xml::NodeList schedules = defs::gConfigDoc->selectNodes("//AlertSchedule");
    {
        forms::Batch batch(MSFlexGrid1);
        MSFlexGrid1.setRows(1 + static_cast<int>(schedules.size()));
        int row = 1;
        for (const xml::Node& schedule : schedules) {
            // A schedule whose source is gone is listed all the same, so that
            // it can be edited or deleted.
            const auto found = sources.find(Attribute(schedule, "source"));
            const xml::Node alert = found == sources.end() ? xml::Node() : found->second;
            std::string sourceText;
            if (!alert.isNull() && alert.hasAttribute("nameResID")) {
                sourceText = defs::ResString(Attribute(alert, "nameResID"));
            }
            MSFlexGrid1.setTextMatrix(row, kName, Attribute(schedule, "name"));
            MSFlexGrid1.setTextMatrix(row, kSource, sourceText);
            MSFlexGrid1.setTextMatrix(row, kState, Attribute(schedule, "state") == kStarted ? started : stopped);
            MSFlexGrid1.setTextMatrix(row, kDescription, schedule.hasAttribute("description")
                                                             ? Attribute(schedule, "description")
                                                             : (alert.isNull() ? "" : Attribute(alert, "description")));
            ++row;
        }
    }
    // The user's current cell is never the header row.
    if (MSFlexGrid1.rows() > 1 && MSFlexGrid1.row() < 1) MSFlexGrid1.setRow(1);
    UpdateButtons();
}

xml::Node frmTask::CurrentSchedule() const {
    const int row = MSFlexGrid1.row();
    if (row < 1 || row >= MSFlexGrid1.rows() || !defs::gConfigDoc) return {};
    return defs::gConfigDoc->selectSingleNode(
        "//AlertSchedule[@name=" + xml::XPathLiteral(MSFlexGrid1.textMatrix(row, kName)) + "]");
}

void frmTask::UpdateButtons() {
    const xml::Node schedule = CurrentSchedule();
    const bool found = !schedule.isNull();
    const bool started = found && Attribute(schedule, "state") == kStarted;
    cmdEdit.setEnabled(found);
    cmdDel.setEnabled(found);
    cmdStart.setEnabled(found && !started);
    cmdStop.setEnabled(found && started);
}

void frmTask::MSFlexGrid1_SelChange() { UpdateButtons(); }

bool frmTask::CheckSystemDatabase() {
    ado::Connection c;
    try {
        c.open(defs::gConnString);
        ado::Recordset rs = c.execute(kHasSystemDatabase);
        const bool found = !rs.eof();
        rs.close();
        c.close();
        if (!found) defs::ShowPlain(defs::ResString("String.XQ.RX.Task.0084"));
        return found;
    } catch (const std::exception&) {
        return false;
    }
}

bool frmTask::OpenEditor(xml::Node element, bool add) {
    frmSchedule editor;
    editor.el = element;
    editor.bAdd = add;
    editor.ShowModal(this);
    return editor.bDirty;
}

void frmTask::cmdAdd_Click() {
    if (!CheckSystemDatabase()) return;
    xml::Node element = defs::gConfigDoc->createElement("AlertSchedule");
    if (!EditSchedule(element, true)) return;
    DocumentElement().appendChild(element);
    defs::gConfigDirty = true;
    LoadSchedules();
}

void frmTask::cmdEdit_Click() {
    xml::Node schedule = CurrentSchedule();
    if (schedule.isNull()) return;
    if (!CheckSystemDatabase()) return;
    EnsureInfoCenterFlag(schedule);
    EnsureOperatorObjectLists(schedule);
    xml::Node copy = schedule.cloneNode(true);
    xml::Node parent = schedule.parentNode();
    parent.removeChild(schedule);
    bool confirmed = false;
    try {
        confirmed = EditSchedule(copy, false);
    } catch (...) {
        // A failing editor loses nothing: the schedule goes back.
        DocumentElement().appendChild(schedule);
        LoadSchedules();
        throw;
    }
    if (confirmed) {
        DocumentElement().appendChild(copy);
        defs::gConfigDirty = true;
    } else {
        DocumentElement().appendChild(schedule);
    }
    LoadSchedules();
}

void frmTask::EnsureInfoCenterFlag(xml::Node schedule) {
    xml::Node notify = schedule.selectSingleNode("Notify");
    if (!notify.isNull() && !notify.hasAttribute("infocenter")) notify.setAttribute("infocenter", "unchecked");
}

void frmTask::EnsureOperatorObjectLists(xml::Node schedule) {
    const xml::Node alert = defs::SourceAlert(Attribute(schedule, "source"));
    if (alert.isNull()) return;
    for (xml::Node object : schedule.selectNodes(".//Object")) {
        const xml::Node definition =
            alert.selectSingleNode(".//Object[@type=" + xml::XPathLiteral(Attribute(object, "type")) + "]");
        if (definition.isNull() || Attribute(definition, "source") != kOperatorSource) continue;
        for (const char* list : {"GroupIDs", "ExUserIDs"})
            if (!object.hasAttribute(list)) object.setAttribute(list, "");
    }
}

void frmTask::RemoveGridRow(int row) {
    forms::Batch batch(MSFlexGrid1);
    for (int r = row; r + 1 < MSFlexGrid1.rows(); ++r)
        for (int c = 0; c < MSFlexGrid1.cols(); ++c) MSFlexGrid1.setTextMatrix(r, c, MSFlexGrid1.textMatrix(r + 1, c));
    MSFlexGrid1.setRows(MSFlexGrid1.rows() - 1);
}

void frmTask::cmdDel_Click() {
    const int row = MSFlexGrid1.row();
    if (row > 0 && !MSFlexGrid1.textMatrix(row, kName).empty()) {
        if (defs::ShowPlain(defs::ResString("String.XQ.RX.Task.0125"), forms::mb::kOkCancel | forms::mb::kIconQuestion) ==
            forms::id::kCancel)
            return;
        xml::Node schedule = CurrentSchedule();
        if (!schedule.isNull()) schedule.parentNode().removeChild(schedule);
        RemoveGridRow(row);
        defs::gConfigDirty = true;
    }
    UpdateButtons();
}

void frmTask::SetState(const char* state, const char* textKey, forms::CommandButton& off, forms::CommandButton& on) {
    xml::Node schedule = CurrentSchedule();
    if (!schedule.isNull()) {
        defs::SetNoResArgs();
        schedule.setAttribute("state", state);
        MSFlexGrid1.setTextMatrix(MSFlexGrid1.row(), kState, defs::GetString(textKey));
    }
    defs::gConfigDirty = true;
    off.setEnabled(false);
    on.setEnabled(true);
    on.SetFocus();
}

void frmTask::cmdStart_Click() { SetState(kStarted, "String.XQ.RX.Task.0081", cmdStart, cmdStop); }
void frmTask::cmdStop_Click() { SetState(kStopped, "String.XQ.RX.Task.0082", cmdStop, cmdStart); }

void frmTask::cmdOk_Click() {
    std::string done;
    try {
        // The texts of the success come first: once the file is written, no
        // failure may report the save as failed.
        done = defs::ResString("String.XQ.RX.Task.0083");
        if (defs::gConfigDirty) {
            const std::string unflushed = defs::SavedNotFlushedText();
            if (!defs::SaveConfig()) done = unflushed;
            defs::gConfigDirty = false;
        }
    } catch (const std::exception& e) {
        defs::ShowPlain(defs::Describe(e));
        return;
    }
    try {
        defs::ShowPlain(done);
    } catch (const std::exception&) {
        // A box that cannot be shown must not pass for a failed save.
    }
}

}  // namespace alertsetup
