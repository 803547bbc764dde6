// Running the selected schedule at once: the ExecutionRequest built from the
// schedule and its source, the source's executor, the task log row and the
// message that the run is done.

#include "frmLog.h"
#include "frmTask.h"
#include "frmTask_Support.h"
#include "Text.h"

#include <console/defs.h>

#include <ado/Ado.h>
#include <com/Objects.h>
#include <suite/AlertExecutor.h>

#include <set>

namespace console {

namespace {

constexpr const char* kRefusedKey = "String.XQ.RX.Alert.0169";
constexpr const char* kDoneKey = "String.XQ.RX.Alert.0152";
constexpr const char* kNoScheduleKey = "String.XQ.RX.Alert.0964";
constexpr const char* kNoSourceKey = "String.XQ.RX.Alert.0960";
constexpr const char* kNoExecutorKey = "String.XQ.RX.Alert.0961";
constexpr const char* kNoResultKey = "String.XQ.RX.Alert.0962";

constexpr const char* kRequestDeclaration = "<?xml version='1.0' encoding='utf-8' ?>";

// A failure of the run described by a resource text with its parameters.
[[noreturn]] void Fail(const char* key, const std::vector<std::string>& params) {
    defs::SetResArgs(params);
    std::string text = defs::GetString(key);
    if (text.empty()) text = key;
    throw com::Error(com::Error::kGeneric, text);
}

xml::Document& ConfigDoc() { return defs::text::Require(defs::gConfigDoc); }

}  // namespace

std::string frmTask::BuildExecutionRequest(const xml::Node& schedule, const xml::Node& source) {
    xml::Document& doc = ConfigDoc();
    xml::Node request = schedule.cloneNode(true);
    request.setAttribute("LocaleID", detail::Login().LanguageRegion());

    if (xml::Node communication = doc.selectSingleNode("//Communication"))
        request.appendChild(communication.cloneNode(true));

    // The first Object of the source of each type supplies the recipients'
    // queries of the schedule's Object of that type.
    const xml::NodeList sourceObjects = source.selectNodes("Notify/Object");
    for (xml::Node object : request.selectNodes("Notify/Object")) {
        const std::string type = defs::GetNodeText(object, "@type");
        for (const xml::Node& counterpart : sourceObjects) {
            if (defs::GetNodeText(counterpart, "@type") != type) continue;
            object.setAttribute("source", defs::GetNodeText(counterpart, "@source"));
            object.setAttribute("sql", defs::GetNodeText(counterpart, "@sql"));
            object.setAttribute("filter", defs::GetNodeText(counterpart, "@filter"));
            break;
        }
    }

    xml::Node token = doc.createElement("LoginUserToken");
    token.setText(detail::Login().userToken());
    request.appendChild(token);

    // The source table holds a row per language: each budget source is named
    // once.
    xml::Node budget = doc.createElement("BudgetManager");
    xml::Document budgetDoc;
    budgetDoc.loadXML(defs::BuildBudgetManagerXml());
    std::set<std::string> named;
    for (const xml::Node& source : budgetDoc.selectNodes("//NotConfigSource")) {
        const std::string key = source.text();
        if (!named.insert(key).second) continue;
        xml::Node child = doc.createElement("NotConfigSource");
        child.setText(key);
        budget.appendChild(child);
    }
    request.appendChild(budget);

    return kRequestDeclaration + request.xml();
}

void frmTask::ExecuteSchedule() {
    try {
        const std::optional<SelectedSchedule> run = TakeSelectedSchedule();
        if (!run) return;
        if (!CheckAuth(defs::GetNodeText(run->source, "@cauthid"))) {
            defs::ShowWarning(defs::ResString(kRefusedKey));
            return;
        }
        if (!run->schedule) Fail(kNoScheduleKey, {run->name});
        if (!run->source) Fail(kNoSourceKey, {run->name, defs::GetNodeText(run->schedule, "@source")});
        const std::string progId = defs::GetNodeText(run->source, "@dll");
        if (progId.empty()) Fail(kNoExecutorKey, {defs::GetNodeText(run->source, "@name")});

        std::string request = BuildExecutionRequest(run->schedule, run->source);
        std::string result;
        {
            auto executor = com::CreateObject<suite::AlertExecutor>(progId);
            result = executor->alert(request);
        }

        if (!defs::gLangPackage)
            defs::gLangPackage = com::CreateObject<suite::LanguagePackage>(suite::kLanguagePackageProgId);
        defs::gLangSetting = defs::gLangPackage->GetLanguageSetting();
        defs::gLangSetting->SetLanguageCode(detail::Login().LanguageRegion());
        defs::gLangResources = defs::gLangPackage->GetLanguageResources();

        std::string name = defs::GetNodeText(run->schedule, "@name");
        WriteTaskLog(result, name);

        defs::ShowMessage(defs::ResString(kDoneKey), forms::mb::kIconInformation, defs::ResString(defs::kTitleKey), "",
                          0);
    } catch (const std::exception& e) {
        defs::ShowWarning(defs::text::Describe(e));
    }
}

// One viewer for every opening; each opening loads it anew.
void frmTask::ShowLogViewer() {
    if (!mLogViewer) mLogViewer = std::make_unique<frmLog>();
    mLogViewer->ShowModal(this);
}

void frmTask::WriteTaskLog(std::string& result, std::string& name) {
    xml::Document doc;
    if (!doc.loadXML(result)) Fail(kNoResultKey, {doc.parseError().reason});
    xml::Node alert = doc.selectSingleNode("/alert");
    if (!alert) Fail(kNoResultKey, {"/alert"});
    alert.setAttribute("name", name);

    ado::Connection connection;
    connection.open(detail::Login().ZrDbName());
    connection.execute("insert into xqtasklog (Objectid, cUserId, content, LogDate) values (newid(), ?, ?, getdate())",
                       {detail::Login().cUserId(), doc.xml()});
    connection.close();
}

}  // namespace console

namespace defs {

std::string BuildBudgetManagerXml() {
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><BudgetManager>";
    ado::Connection connection;
    try {
        connection.open(text::Require(gLogin).ZrDbName());
        ado::Recordset rows = connection.execute(
            "select * from xqtasksource where subid = 'YD' and keyname not in (select distinct sourcekey from "
            "xqtaskconfig)");
        // Escaped: a key with markup would spoil the whole text.
        for (; !rows.eof(); rows.moveNext())
            s += "<NotConfigSource>" + xml::XmlEscape(xml::MendText(rows.field("KeyName").value().textOrEmpty())) +
                 "</NotConfigSource>";
        s += "</BudgetManager>";
        rows.close();
        connection.close();
        return s;
    } catch (const std::exception&) {
        if (connection.isOpen()) connection.close();
        return {};
    }
}

}  // namespace defs
