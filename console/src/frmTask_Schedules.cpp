// The schedule operations: add, edit, delete, start and stop change the
// schedule document in memory under pending-operation markers; the save hands
// it to the task configuration service. Report-monitoring schedules come from
// the report data service's publish dialog and are saved at once.

#include "frmTask.h"
#include "frmTask_Support.h"

#include <console/AlertDocuments.h>
#include <console/defs.h>

#include <com/Objects.h>
#include <scheduleeditor/frmSchedule.h>
#include <suite/ReportDataService.h>
#include <suite/SourceComponents.h>
#include <suite/TaskConfigService.h>

#include <vector>

namespace console {

namespace {

constexpr const char* kStarted = "启动";
constexpr const char* kStopped = "停止";
constexpr const char* kCatalogSegment = "initial catalog=";

std::string Attr(const xml::Node& node, const char* name) { return defs::GetNodeText(node, std::string("@") + name); }

xml::Node Root() {
    if (!defs::gConfigDoc) detail::ObjectNotSet();
    return defs::gConfigDoc->documentElement();
}

xml::Node FirstScheduleNamed(const std::string& name) {
    if (!defs::gConfigDoc) return {};
    return defs::gConfigDoc->selectSingleNode("//AlertSchedule[@name=" + xml::XPathLiteral(name) + "]");
}

xml::Node AlertNamed(const std::string& key) {
    if (!defs::gSourceDoc) return {};
    return defs::gSourceDoc->selectSingleNode("//Alert[@name=" + xml::XPathLiteral(key) + "]");
}

void TakeOut(xml::Node& schedule) {
    xml::Node parent = schedule.parentNode();
    if (parent) parent.removeChild(schedule);
}

// What the service stored after a save: no markers pending, the deleted
// schedules gone. The reload replaces the document, but a reload that fails
// must not leave markers that the next save would apply again.
void MatchStored(xml::Document& doc) {
    for (xml::Node& el : doc.selectNodes("//AlertSchedule")) {
        const std::optional<std::string> op = el.getAttribute("operate");
        if (!op) continue;
        if (*op == "DELETE")
            TakeOut(el);
        else if (*op == "ADD" || *op == "UPDATE")
            el.setAttribute("operate", "NONE");
    }
}

std::shared_ptr<suite::ReportDataService> NewReportService() {
    return com::CreateObject<suite::ReportDataService>(suite::kReportDataServiceProgId);
}

// The report data service, or empty after its failure was shown: a service
// that cannot be created ends the command without a change.
std::shared_ptr<suite::ReportDataService> ReportServiceOrSay() {
    try {
        return NewReportService();
    } catch (const com::Error& e) {
        defs::ShowWarning(e.description());
        return {};
    }
}

}  // namespace

// ---------------------------------------------------------------- values

ConnectionValues ComputeConnectionValues(suite::LoginContext& login) {
    ConnectionValues v;
    const std::string dataSource = login.DataSource();
    v.DataSource = dataSource.substr(0, dataSource.find('@'));
    v.AppServer = login.cServer();
    // Without a catalog segment, or one that ends the text without ";", the
    // whole connection string stays.
    const std::string conn = login.ZrDbName();
    v.ConnString = conn;
    const auto at = conn.find(kCatalogSegment);
    if (at != std::string::npos) {
        const auto end = conn.find(';', at);
        if (end != std::string::npos) v.ConnString = conn.substr(0, at) + conn.substr(end + 1);
    }
    v.bInPortal = "1";
    v.LogDate = login.CurDate().text();
    login.GetAccInfo(suite::LoginContext::kAccountDatabaseName, v.dbname);
    return v;
}

void StampConnectionValues(xml::Node& el, const ConnectionValues& v) {
    el.setAttribute("DataSource", v.DataSource);
    el.setAttribute("AppServer", v.AppServer);
    el.setAttribute("ConnString", v.ConnString);
    el.setAttribute("bInPortal", v.bInPortal);
    el.setAttribute("LogDate", v.LogDate);
    el.setAttribute("dbname", v.dbname);
}

std::string ReportKeyOf(const std::string& name) { return name.substr(0, name.find(';')); }

bool IsOfPublication(const xml::Node& schedule, const std::string& key) {
    if (Attr(schedule, "source") != kReportMonitorSource) return false;
    const std::string name = Attr(schedule, "name");
    return name == key || name.rfind(key + ";", 0) == 0;
}

void MarkUpdated(xml::Node& schedule) {
    if (Attr(schedule, "operate") != "ADD") schedule.setAttribute("operate", "UPDATE");
}

void MarkDeleted(xml::Node& schedule) {
    if (Attr(schedule, "operate") == "ADD")
        TakeOut(schedule);
    else
        schedule.setAttribute("operate", "DELETE");
}

// ---------------------------------------------------------------- selection

bool frmTask::CheckSourceAuth(const xml::Node& source) {
    if (CheckAuth(Attr(source, "cauthid"))) return true;
    defs::ShowWarning(defs::ResString(kNoRightKey));
    return false;
}

void frmTask::Refill() {
    if (forms::Node* node = SourceTree.selectedItem()) FillConfigGrid(*node);
}

// ---------------------------------------------------------------- add, edit

bool frmTask::RunScheduleEditor(xml::Node& el, bool add) {
    // A new editor each time, released when the operation ends.
    auto editor = std::make_shared<scheduleeditor::frmSchedule>();
    editor->el = el;
    editor->bAdd = add;
    editor->ShowModal(this);
    return editor->bDirty;
}

void frmTask::AddSchedule() {
    defs::SetNoResArgs();
    forms::Node* node = SourceTree.selectedItem();
    if (!node) return;
    defs::gAlertName = node->key();
    if (!CheckSourceAuth(AlertNamed(defs::gAlertName))) return;

    const std::string configClass = GetFactoryClassId(defs::gAlertName, 2);
    if (!configClass.empty()) {
        auto component = com::CreateObject<suite::SourceConfigComponent>(configClass);
        std::string key = defs::gAlertName;
        if (!component->HasConfiged(defs::gLogin, key)) {
            const std::string showName = Attr(AlertNamed(defs::gAlertName), "showname");
            const std::string title = defs::ResString(defs::kTitleKey);
            if (defs::ShowMessage(showName + defs::ResString("String.XQ.RX.Alert.0188"), forms::mb::kOkCancel, title,
                                  "", 0) == forms::id::kCancel)
                return;
            key = defs::gAlertName;
            if (!component->ConfigSource(defs::gLogin, key)) {
                defs::ShowMessage(showName + defs::ResString("String.XQ.RX.Alert.0189"),
                                  forms::mb::kIconInformation, title, "", 0);
                return;
            }
        }
    }

    const ConnectionValues values = ComputeConnectionValues(detail::Login());
    if (defs::gAlertName == kReportMonitorSource) {
        PublishReportSchedules("");
    } else {
        xml::Node el = defs::gConfigDoc ? defs::gConfigDoc->createElement("AlertSchedule") : xml::Node();
        if (!el) detail::ObjectNotSet();
        if (RunScheduleEditor(el, true)) {
            StampConnectionValues(el, values);
            el.setAttribute("operate", "ADD");
            Root().appendChild(el);
            defs::gConfigDirty = true;
        }
    }
    Refill();
    ConfigGrid.setRow(ConfigGrid.rows() - 1);
}

void frmTask::EditSchedule() {
    const std::optional<SelectedSchedule> selected = TakeSelectedSchedule();
    if (!selected) return;
    if (!CheckSourceAuth(selected->source)) return;
    xml::Node schedule = selected->schedule;
    defs::gAlertName = Attr(schedule, "source");

    if (defs::gAlertName == kReportMonitorSource) {
        PublishReportSchedules(Attr(schedule, "name"));
    } else {
        if (!schedule) detail::ObjectNotSet();
        xml::Node copy = schedule.cloneNode(true);
        xml::Node parent = schedule.parentNode();
        xml::Node next = schedule.nextSibling();
        parent.removeChild(schedule);
        bool confirmed = false;
        try {
            confirmed = RunScheduleEditor(copy, false);
        } catch (...) {
            // The editor failed: the schedule goes back where it stood.
            if (next && next.parentNode() == parent)
                parent.insertBefore(schedule, next);
            else
                parent.appendChild(schedule);
            throw;
        }
        if (confirmed) {
            MarkUpdated(copy);
            Root().appendChild(copy);
            defs::gConfigDirty = true;
        } else {
            Root().appendChild(schedule);
        }
    }
    Refill();
    ConfigGrid.setRow(ConfigGrid.rows() - 1);
}

// ---------------------------------------------------------------- start, stop, delete

void frmTask::SetScheduleState(bool start) {
    const std::optional<SelectedSchedule> selected = TakeSelectedSchedule();
    if (!selected) return;
    if (!CheckSourceAuth(selected->source)) return;
    xml::Node schedule = selected->schedule;
    const char* target = start ? kStarted : kStopped;
    if (Attr(schedule, "state") == target) return;
    if (!schedule) detail::ObjectNotSet();
    schedule.setAttribute("state", target);
    defs::gConfigDirty = true;
    MarkUpdated(schedule);
    Refill();
    ConfigGrid.setRow(selected->row);
}

void frmTask::DeleteSchedule() {
    const std::optional<SelectedSchedule> selected = TakeSelectedSchedule();
    if (!selected) return;
    if (!CheckSourceAuth(selected->source)) return;
    const std::string prompt = defs::ResString("String.XQ.RX.Task.0125");
    if (defs::ShowMessage(prompt, forms::mb::kOkCancel | forms::mb::kIconQuestion | forms::mb::kDefButton2,
                          defs::ResString(defs::kTitleKey), "", 0) == forms::id::kCancel)
        return;

    xml::Node schedule = selected->schedule;
    if (!schedule) detail::ObjectNotSet();
    if (Attr(selected->source, "name") != kReportMonitorSource) {
        MarkDeleted(schedule);
        Refill();
        defs::gConfigDirty = true;
        return;
    }

    // A report-monitoring schedule goes with its whole publication; the
    // service removes the publication first.
    std::shared_ptr<suite::ReportDataService> service = ReportServiceOrSay();
    if (!service) return;
    std::string key = ReportKeyOf(selected->name);
    if (key.empty()) {
        // A name without key names no publication: only this schedule goes.
        MarkDeleted(schedule);
    } else {
        const std::string refused = service->DeletePublish(defs::gLogin, key);
        if (!refused.empty()) {
            defs::ShowWarning(refused);
            Refill();
            return;
        }
        for (xml::Node& el : defs::gConfigDoc->selectNodes("//AlertSchedule"))
            if (IsOfPublication(el, key)) MarkDeleted(el);
    }
    defs::gConfigDirty = true;
    SaveConfig();
    Refill();
}

// ---------------------------------------------------------------- publish

void frmTask::PublishReportSchedules(const std::string& name) {
    suite::LoginContext& login = detail::Login();
    const ConnectionValues values = ComputeConnectionValues(login);
    std::string key = name.find(';') == std::string::npos ? std::string() : ReportKeyOf(name);

    std::shared_ptr<suite::ReportDataService> service = ReportServiceOrSay();
    if (!service) return;
    const std::string result = service->ShowPublishForm4XQTask(defs::gLogin, key);
    if (result.empty()) {
        SaveConfig();
        return;
    }

    // Everything is built and checked before the document changes, so that a
    // failure leaves it as it was.
    xml::Document published;
    if (!published.loadXML(result))
        throw com::Error(com::Error::kGeneric, "the published schedules do not parse: " + published.parseError().reason);
    const xml::NodeList list = published.selectNodes("//AlertSchedule");
    xml::Node root = Root();

    std::vector<xml::Node> replaced;
    if (!name.empty() && !key.empty() && list.size() == 1) {
        for (const xml::Node& el : defs::gConfigDoc->selectNodes("//AlertSchedule"))
            if (IsOfPublication(el, key)) replaced.push_back(el);
    }

    const std::string year = std::to_string(login.cIYear());
    std::vector<xml::Node> made;
    for (const xml::Node& p : list) {
        xml::Node el = defs::gConfigDoc->createElement("AlertSchedule");
        el.setAttribute("name", Attr(p, "name"));
        el.setAttribute("source", kReportMonitorSource);
        el.setAttribute("state", kStarted);
        el.setAttribute("description", Attr(p, "description"));
        el.setAttribute("creator", login.cUserId());
        el.setAttribute("account", login.cAcc_Id());
        el.setAttribute("year", year);
        StampConnectionValues(el, values);

        const xml::Node ps = p.selectSingleNode("Schedule");
        xml::Node s = defs::gConfigDoc->createElement("Schedule");
        s.setAttribute("sequence", Attr(ps, "sequence"));
        s.setAttribute("type", Attr(ps, "type"));
        s.setAttribute("interrupted", Attr(ps, "interrupted") == "1" ? "执行" : "忽略");
        for (const char* when : {"Next", "Prev"}) {
            const xml::Node pw = ps ? ps.selectSingleNode(when) : xml::Node();
            xml::Node w = defs::gConfigDoc->createElement(when);
            for (const char* part : {"year", "month", "day", "hour", "minute"}) w.setAttribute(part, Attr(pw, part));
            s.appendChild(w);
        }
        el.appendChild(s);
        made.push_back(el);
    }

    // The replaced schedules are marked without counting as a change of their
    // own: the published ones that follow are.
    for (xml::Node& el : replaced) MarkDeleted(el);
    for (xml::Node& el : made) {
        xml::Node old = FirstScheduleNamed(Attr(el, "name"));
        std::string operate = "ADD";
        if (old) {
            if (Attr(old, "operate") != "ADD") operate = "UPDATE";
            TakeOut(old);
        }
        el.setAttribute("operate", operate);
        root.appendChild(el);
        defs::gConfigDirty = true;
    }
    SaveConfig();
}

// ---------------------------------------------------------------- save

void frmTask::SaveConfig() {
    if (!defs::gConfigDirty) return;
    if (!defs::gConfigDoc) detail::ObjectNotSet();
    std::string text = defs::gConfigDoc->xml();
    bool ok = false;
    // The texts of the success are fetched first: once the service has stored
    // the schedules, no failure may report the save as failed.
    const std::string done = defs::ResString("String.XQ.RX.Task.0083");
    const std::string title = defs::ResString(defs::kTitleKey);
    auto service = com::CreateObject<suite::TaskConfigService>(suite::kTaskConfigServiceProgId);
    service->SaveConfigXml(text, defs::gLogin, ok);
    defs::SetNoResArgs();
    if (ok) {
        MatchStored(*defs::gConfigDoc);
        defs::gConfigDirty = false;
        try {
            defs::LoadAlertDocuments();
        } catch (const std::exception&) {
            // Only its own warning can fail; the document matches the store.
        }
        try {
            defs::ShowMessage(done, forms::mb::kIconInformation, title, "", 0);
        } catch (const std::exception&) {
            // A box that cannot be shown must not pass for a failed save.
        }
        return;
    }
    std::string prompt = defs::ResString("String.XQ.RX.Alert.0161");
    std::string key;
    std::vector<std::string> reason;
    try {
        service->GetSaveRefusal(key, reason);
    } catch (const std::exception&) {
        key.clear();   // the generic text alone then
    }
    if (!key.empty()) {
        defs::SetResArgs(reason);
        const std::string why = defs::GetString(key);
        if (!why.empty()) prompt += "\n" + why;
    }
    defs::ShowWarning(prompt);
}

}  // namespace console
