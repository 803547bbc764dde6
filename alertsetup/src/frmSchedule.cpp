// The early set-up's schedule editor: source, account and year chosen in
// the window, the schedule's own notification types, and the service login
// for picking recipients.

#include "frmSchedule.h"

#include "Module.h"
#include "frmSelect.h"

#include <suite/InstallationSettings.h>
#include <suite/LanguageCode.h>
#include <suite/LoginComponent.h>

#include <ado/Ado.h>
#include <com/Objects.h>
#include <forms/WindowSystem.h>
#include <nqsys/Sys.h>

#include <cstdio>

namespace alertsetup {

namespace {

constexpr const char* kOperatorSource = "操作员";
constexpr const char* kServiceSubsystem = "QV";

std::string Attribute(const xml::Node& node, const char* name) { return node.getAttribute(name).value_or(""); }

std::string Text(const ado::Recordset& rs, const char* field) { return rs.field(field).value().textOrEmpty(); }

}  // namespace

frmSchedule::Variant frmSchedule::Oskelde() {
    Variant v{"XQ.RX.Task.frmSchedule", "String.XQ.RX.Task.", "", kHelpContext, forms::mb::kIconInformation,
              forms::mb::kOk, false, false, false, false, false};
    v.typeMessageFlags = forms::mb::kOk;
    v.databaseByAccountYear = true;
    v.defaultUserQuery = "select cUser_id,cUser_Name from ZRSystem..ua_user where iAdmin =0";
    v.defaultUserOrder = "";
    v.defaultRoleQuery = "select cGroup_id,cGroup_name from zrsystem..ua_group order by cGroup_id,cGroup_name ";
    v.pickerWindowKey = "XQ.RX.Task.frmSelect";
    v.pickerPrefix = "String.XQ.RX.Task.";
    v.pickerHelpContext = kHelpContext;
    return v;
}

frmSchedule::frmSchedule() : scheduleeditor::frmSchedule(Oskelde()), cmbSource(*this, "cmbSource") {
    // The list takes the place of the editor's read-only source box.
    scheduleeditor::frmSchedule::cmbSource.setVisible(false);
    const forms::Control& box = scheduleeditor::frmSchedule::cmbSource;
    SSTab1.place(cmbSource, 0);
    cmbSource.move(box.left(), box.top(), box.width(), box.height());
    SSTab1.setTabCaption(0, "任务源");
    SSTab1.setTabCaption(1, "计划");
    SSTab1.setTabCaption(2, "通知");

    cmbSource.Click = [this] { Step([&] { cmbSource_Click(); }); };
    cmbAccount.Click = [this] { Step([&] { cmbAccount_Click(); }); };
    cmbYear.Click = [this] { Step([&] { cmbYear_Click(); }); };
    cmdAdd.Click = [this] { Step([&] { cmdAdd_Click(); }); };
}

frmSchedule::~frmSchedule() { notifyDestroyed(); }

// ---------------------------------------------------------------- load

bool frmSchedule::LoadFormData() {
    // A schedule whose source is gone must not show the previous window's.
    defs::gAlertName.clear();
    LoadSources();
    const bool ok = LoadAccounts();
    if (ok) LoadFrequencyUnits();
    return ok;
}

void frmSchedule::LoadSources() {
    cmbSource.clear();
    mSourcePositions.clear();
    mSourceIndexes.clear();
    int counter = 0;
    for (const xml::Node& alert : defs::Require(defs::gSourceDoc).selectNodes("//Alert")) {
        cmbSource.addItem(defs::ResString(Attribute(alert, "nameResID")));
        const std::string index = Attribute(alert, "index");
        mSourcePositions[std::to_string(counter)] = index;
        mSourceIndexes.emplace(index, std::to_string(counter));
        ++counter;
    }
}

bool frmSchedule::LoadAccounts() {
    ado::Connection c = defs::SystemConnection();
    const bool all = defs::gOperator == kAdministrator;
    ado::Recordset rs = all ? c.execute("select cAcc_ID, cAcc_Name from ua_account")
                            : c.execute("select cAcc_ID, cAcc_Name from ua_account where cAcc_ID = ?", {defs::gAccount});
    cmbAccount.clear();
    for (; !rs.eof(); rs.moveNext()) cmbAccount.addItem("[" + Text(rs, "cAcc_ID") + "]" + Text(rs, "cAcc_Name"));
    rs.close();
    c.close();
    if (cmbAccount.listCount() == 0) {
        defs::ShowPlain(defs::ResString("String.XQ.RX.Task.0087"));
        return false;
    }
    return true;
}

void frmSchedule::LoadYears(std::string& account) {
    if (defs::gOperator != kAdministrator) {
        cmbYear.clear();
        cmbYear.addItem(defs::gYear);
        return;
    }
    ado::Connection c = defs::SystemConnection();
    ado::Recordset rs = c.execute("select distinct iYear from ua_holdauth where cAcc_id = ?", {account});
    cmbYear.clear();
    for (; !rs.eof(); rs.moveNext()) cmbYear.addItem(Text(rs, "iYear"));
    rs.close();
    c.close();
}

std::string frmSchedule::UnitLanguage() const { return suite::NormalizeLanguageCode(defs::GetLanguage()); }

// ---------------------------------------------------------------- choices

void frmSchedule::cmbSource_Click() {
    if (cmbSource.listIndex() < 0) {
        txtDescription.setText("");
        lstType.clear();
        mTypeKeys.clear();
        for (forms::Control* c : std::initializer_list<forms::Control*>{&cmdAdd, &cmdDel, &chkAll}) c->setEnabled(false);
        return;
    }
    const auto position = mSourcePositions.find(std::to_string(cmbSource.listIndex()));
    if (position == mSourcePositions.end()) return;
    const xml::Node alert = defs::Require(defs::gSourceDoc)
                                .selectSingleNode("//Alert[@index=" + xml::XPathLiteral(position->second) + "]");
    if (alert.isNull()) return;
    const std::string name = Attribute(alert, "name");
    defs::gAlertName = name;
    if (el.hasAttribute("source") && Attribute(el, "source") == name) return;

    el.setAttribute("source", name);
    const std::string description = defs::ResString(Attribute(alert, "descriptionResID"));
    el.setAttribute("description", description);
    txtDescription.setText(description);

    xml::Document doc = el.ownerDocument();
    xml::Node notify = Notify();
    if (notify.isNull()) notify = el.appendChild(doc.createElement("Notify"));
    for (const xml::Node& child : notify.childNodes()) notify.removeChild(child);
    for (const xml::Node& definition : alert.selectNodes("Notify/Object")) {
        xml::Node object = doc.createElement("Object");
        object.setAttribute("type", Attribute(definition, "type"));
        object.setAttribute("ids", "");
        object.setAttribute("all", kChecked);
        notify.appendChild(object);
    }
    LoadNotifyTypes(notify, defs::gAlertName);
}

void frmSchedule::cmbAccount_Click() {
    if (cmbAccount.listIndex() < 0) {
        cmbYear.clear();
        return;
    }
    std::string account = ExtractBracketText(cmbAccount.text());
    el.setAttribute("account", account);
    LoadYears(account);
}

void frmSchedule::cmbYear_Click() {
    const std::string year = cmbYear.text();
    if (year == Attribute(el, "year")) return;
    el.setAttribute("year", year);
    // Operator recipients live in the system database whatever the year, and
    // the grid's rows must stay in step with their hidden ids: only a name
    // list is read again.
    if (chkAll.value() == 1 || lstType.listIndex() < 0 || defs::gGridMode) return;
    const std::string type = NotifyTypeAt(lstType.listIndex());
    const xml::Node object = Notify().selectSingleNode("Object[@type=" + xml::XPathLiteral(type) + "]");
    FillRecipientList(type, defs::GetNodeText(object, "@ids"));
}

bool frmSchedule::SourceChosen() const { return cmbSource.listIndex() >= 0; }

// ---------------------------------------------------------------- binding

void frmSchedule::BindSchedule() {
    auto missing = [&](const char* name) { return !el.hasAttribute(name); };
    if (missing("name")) el.setAttribute("name", "");
    txtName.setText(Attribute(el, "name"));

    if (missing("source")) el.setAttribute("source", "");
    std::string unused;
    const int k = FindListIndex(Attribute(el, "source"), "Source", unused);
    const auto position = k == -1 ? mSourceIndexes.end() : mSourceIndexes.find(std::to_string(k));
    cmbSource.setListIndex(position == mSourceIndexes.end() ? -1 : std::stoi(position->second));

    if (missing("state")) el.setAttribute("state", kStarted);
    if (missing("description")) {
        const xml::Node alert = defs::SourceAlert(Attribute(el, "source"));
        el.setAttribute("description", alert.isNull() ? "" : Attribute(alert, "description"));
    }
    txtDescription.setText(Attribute(el, "description"));

    if (missing("account")) el.setAttribute("account", "");
    cmbAccount.setListIndex(FindBracketedItem(Attribute(el, "account"), cmbAccount));
    if (missing("year")) el.setAttribute("year", "");
    cmbYear.setListIndex(FindListIndex(Attribute(el, "year"), "Year", unused));

    xml::Node notify = BindTiming();
    BindChannels(notify);
    Step([&] { LoadNotifyTypes(notify, defs::gAlertName); });
}

// ---------------------------------------------------------------- notification types

void frmSchedule::LoadNotifyTypes(xml::Node& notify, const std::string& sourceName) {
    lstType.clear();
    mTypeKeys.clear();
    const xml::Node alert = sourceName.empty() ? xml::Node() : defs::SourceAlert(sourceName);
    for (const xml::Node& object : notify.selectNodes("Object")) {
        const std::string type = Attribute(object, "type");
        const xml::Node definition =
            alert.isNull() ? xml::Node()
                           : alert.selectSingleNode("Notify/Object[@type=" + xml::XPathLiteral(type) + "]");
        // A type the source does not define shows its key.
        std::string text = type;
        if (!definition.isNull() && definition.hasAttribute("typeResID")) {
            text = defs::ResString(Attribute(definition, "typeResID"));
        }
        mTypeKeys.push_back(type);
        lstType.addItem(text);
    }
    chkAll.setEnabled(lstType.listCount() > 0);
    if (lstType.listCount() > 0) lstType.setListIndex(0);
}

std::string frmSchedule::NotifyTypeAt(long position) const {
    if (position < 0 || position >= static_cast<long>(mTypeKeys.size())) return {};
    return mTypeKeys[static_cast<std::size_t>(position)];
}

xml::Node frmSchedule::NotifyDefinitionAt(long position) const {
    const std::string type = NotifyTypeAt(position);
    if (type.empty() || !defs::gSourceDoc) return {};
    return defs::gSourceDoc->selectSingleNode(defs::SourcePath(Attribute(el, "source")) + "/Notify/Object[@type=" +
                                              xml::XPathLiteral(type) + "]");
}

// ---------------------------------------------------------------- recipients

std::unique_ptr<scheduleeditor::frmSelect> frmSchedule::NewPicker() const { return std::make_unique<frmSelect>(); }

void frmSchedule::cmdAdd_Click() {
    const xml::Node definition = NotifyDefinitionAt(lstType.listIndex());
    if (definition.isNull()) return;
    const std::string source = Attribute(definition, "source");
    if (GetRecipientDatabase(source).empty()) return;

    // The service user logs in for each pick; the logged-in component then
    // stands for it towards the picker and the reference client.
    auto component = com::CreateObject<suite::clsLogin>(suite::kLoginComponentProgId);
    const com::Date today = sys::Now();
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", today.year % 10000, today.month % 100, today.day % 100);
    std::string server = defs::gComputerName;
    const std::string password = suite::InstallationSettings::Read().get(suite::kServicePasswordSetting);
    if (!component->login(kServiceSubsystem, Attribute(el, "account"), Attribute(el, "year"), suite::kServiceUser,
                          password, date, server)) {
        defs::ShowPlain(component->ShareString());
        return;
    }
    suite::ReferLoginPtr login = std::dynamic_pointer_cast<suite::ReferLogin>(component);
    if (!login) throw com::Error(com::Error::kObjectRequired, "The login component gives no account database.");
    PickRecipients(login, Attribute(definition, "filter"), source, Attribute(definition, "sql"),
                   Attribute(definition, "sqlGroup"));
}

}  // namespace alertsetup
