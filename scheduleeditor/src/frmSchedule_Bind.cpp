// The schedule editor's data: the source header, the account and year lists,
// the frequency units, binding `el`, the change handlers with the channel
// rule, and the checks of OK.

#include <scheduleeditor/SharedModule.h>
#include <scheduleeditor/frmSchedule.h>

#include <ado/Ado.h>
#include <com/Text.h>
#include <nqsys/Sys.h>
#include <suite/LanguageCode.h>

#include <optional>

namespace scheduleeditor {

namespace {

constexpr const char* kSelectUnits =
    "select enumcode, enumname, enumindex from rx_enum where enumtype = N'alert.frequence' and localeid = ?"
    " order by enumindex";
constexpr const char* kSelectUnitByName =
    "select enumcode, enumindex from rx_enum where enumtype = N'alert.frequence' and enumname = ?"
    " order by enumindex";

using defs::Require;

suite::LoginContext& Login() {
    const suite::LoginContextPtr login = defs::EditorLogin();
    // The library's global holds it on after this returns.
    return Require(login);
}

std::string Text(const ado::Recordset& rs, const char* field) { return rs.field(field).value().textOrEmpty(); }

// The integer value of a stored number as plain decimal ("05" is 5); none
// for a text that is no whole number.
std::optional<std::string> Decimal(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::to_string(std::stol(text));
}

std::string AttributeOf(const xml::Node& node, const char* name) {
    return defs::GetNodeText(node, std::string("@") + name);
}

}  // namespace

xml::Node frmSchedule::Child(const char* path) { return el.selectSingleNode(path); }

// ---------------------------------------------------------------- load

void frmSchedule::LoadSourceHeader() {
    cmbSource.setText(defs::GetNodeText(defs::SourceAlert(defs::gAlertName), "@showname"));
    cmbSource.setEnabled(false);
    txtDescription.setText(defs::GetNodeText(el, "@description"));
}

void frmSchedule::LoadAccountYear() {
    suite::LoginContext& login = Login();
    cmbAccount.clear();
    cmbAccount.addItem(login.cAcc_Id());
    cmbAccount.setListIndex(0);
    cmbYear.clear();
    cmbYear.addItem(std::to_string(login.cIYear()));
    cmbYear.setListIndex(0);
}

void frmSchedule::LoadFrequencyUnits() {
    const std::string language = UnitLanguage();
    ado::Connection c = defs::SystemConnection();
    ado::Recordset rs = c.execute(kSelectUnits, {language});
    cmbType.clear();
    for (; !rs.eof(); rs.moveNext()) cmbType.addItem(Text(rs, "enumname"));
    rs.close();
    c.close();
}

std::string frmSchedule::UnitLanguage() const {
    // The one form of a language code every query by language uses ("zh_cn" is zh-CN).
    return suite::NormalizeLanguageCode(Login().LanguageRegion());
}

int frmSchedule::FindListIndex(const std::string& key, const std::string& kind, std::string& code) {
    if (kind == "Type") {
        ado::Connection c = defs::SystemConnection();
        ado::Recordset rs = c.execute(kSelectUnitByName, {key});
        if (rs.eof()) return -1;
        code = Text(rs, "enumcode");
        return static_cast<int>(rs.field("enumindex").value().toLong());
    }
    if (kind == "Source") {
        const xml::Node alert = defs::SourceAlert(key);
        if (alert.isNull()) return -1;
        return static_cast<int>(com::Variant(defs::GetNodeText(alert, "@index")).toLong());
    }
    if (kind == "Year") {
        for (int i = 0; i < cmbYear.listCount(); ++i)
            if (cmbYear.list(i) == key) return i;
        return -1;
    }
    return -1;
}

int frmSchedule::FindBracketedItem(const std::string& key, const forms::ListControl& list) const {
    const std::string wanted = "[" + key + "]";
    for (int i = 0; i < list.listCount(); ++i)
        if (list.list(i).find(wanted) != std::string::npos) return i;
    return -1;
}

std::string frmSchedule::ExtractBracketText(const std::string& text) {
    const auto open = text.find('[');
    const auto close = text.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return text.substr(open + 1, close - open - 1);
}

// ---------------------------------------------------------------- binding

void frmSchedule::BindSchedule() {
    auto missing = [&](const char* name) { return !el.hasAttribute(name); };
    const auto attribute = AttributeOf;
    suite::LoginContext& login = Login();

    if (missing("name")) el.setAttribute("name", "");
    txtName.setText(attribute(el, "name"));
    if (missing("source")) el.setAttribute("source", defs::gAlertName);
    if (missing("state")) el.setAttribute("state", kStarted);
    const xml::Node alert = defs::SourceAlert(defs::gAlertName);
    if (missing("description")) el.setAttribute("description", defs::GetNodeText(alert, "@showname"));
    txtDescription.setText(attribute(el, "description"));
    if (missing("creator")) el.setAttribute("creator", login.cUserId());
    if (missing("account")) el.setAttribute("account", login.cAcc_Id());
    if (missing("year")) el.setAttribute("year", std::to_string(login.cBeginYear()));
    if (missing("dbname")) {
        std::string name;
        if (!login.GetAccInfo(suite::LoginContext::kAccountDatabaseName, name)) name.clear();
        el.setAttribute("dbname", name);
    }

    xml::Node notify = BindTiming();
    Step([&] { LoadNotifyTypes(notify, defs::gAlertName); });
    BindChannels(notify);
}

xml::Node frmSchedule::BindTiming() {
    const auto attribute = AttributeOf;
    xml::Document doc = el.ownerDocument();
    auto create = [&](xml::Node parent, const char* name, std::initializer_list<std::pair<const char*, std::string>> values) {
        xml::Node child = doc.createElement(name);
        for (const auto& [key, value] : values) child.setAttribute(key, value);
        return parent.appendChild(child);
    };

    xml::Node schedule = Schedule();
    if (schedule.isNull())
        schedule = create(el, "Schedule", {{"sequence", "1"}, {"type", kDefaultUnit}, {"interrupted", kSkipMissed}});
    std::string code;
    const int unit = FindListIndex(attribute(schedule, "type"), "Type", code);
    // A unit of no row of this language's list selects nothing.
    cmbType.setListIndex(unit < cmbType.listCount() ? unit : -1);
    txtSequence.Value(attribute(schedule, "sequence"));
    if (attribute(schedule, "interrupted") != kSkipMissed) chkBu.setValue(true);

    const char* const parts[] = {"year", "month", "day", "hour", "minute"};
    auto show = [&](const xml::Node& time, std::array<NumericCtr*, 5> boxes) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Missing or no number: as a value out of range, the box keeps its text.
            if (const auto value = Decimal(attribute(time, parts[i]))) boxes[i]->Value(*value);
        }
    };
    xml::Node next = schedule.selectSingleNode("Next");
    if (next.isNull()) {
        const com::Date now = sys::Now();
        next = create(schedule, "Next",
                      {{"year", std::to_string(now.year)},
                       {"month", std::to_string(now.month)},
                       {"day", std::to_string(now.day)},
                       {"hour", std::to_string(now.hour)},
                       {"minute", std::to_string(now.minute)}});
    }
    show(next, {&txtNextYear, &txtNextMonth, &txtNextDay, &txtNextHour, &txtNextMinute});
    xml::Node prev = schedule.selectSingleNode("Prev");
    if (prev.isNull())
        prev = create(schedule, "Prev", {{"year", "0"}, {"month", "0"}, {"day", "0"}, {"hour", "0"}, {"minute", "0"}});
    show(prev, {&txtPrevYear, &txtPrevMonth, &txtPrevDay, &txtPrevHour, &txtPrevMinute});

    xml::Node notify = Notify();
    if (notify.isNull()) notify = create(el, "Notify", {{"mail", kChecked}, {"sms", kChecked}, {"infocenter", kChecked}});
    return notify;
}

void frmSchedule::BindChannels(const xml::Node& notify) {
    const auto attribute = AttributeOf;
    // The boxes start unchecked, so binding only checks: the channel rule,
    // which runs when a box is cleared, never fires here.
    chkMail.setValue(attribute(notify, "mail") == kChecked ? 1 : 0);
    chkSms.setValue(attribute(notify, "sms") == kChecked ? 1 : 0);
    chkInfo.setValue(attribute(notify, "infocenter") == kChecked ? 1 : 0);
}

// ---------------------------------------------------------------- change handlers

void frmSchedule::txtName_Change() { el.setAttribute("name", com::TrimBlanks(txtName.text())); }

void frmSchedule::txtDescription_Change() {
    el.setAttribute("description", com::TrimBlanks(txtDescription.text()));
}

void frmSchedule::txtSequence_Change() { Schedule().setAttribute("sequence", txtSequence.Value()); }

void frmSchedule::txtNext_Change(NumericCtr& box, const char* attribute) {
    Schedule().selectSingleNode("Next").setAttribute(attribute, box.Value());
}

void frmSchedule::cmbType_Click() {
    std::string code;
    if (FindListIndex(cmbType.text(), "Type", code) < 0) code.clear();
    Schedule().setAttribute("type", code);
}

void frmSchedule::chkBu_Click() {
    xml::Node schedule = Schedule();
    if (defs::GetNodeText(schedule, "@interrupted") != kRunMissed) schedule.setAttribute("interrupted", kRunMissed);
}

void frmSchedule::chkIngore_Click() {
    xml::Node schedule = Schedule();
    if (defs::GetNodeText(schedule, "@interrupted") != kSkipMissed) schedule.setAttribute("interrupted", kSkipMissed);
}

void frmSchedule::channel_Click(forms::CheckBox& box, const char* attribute) {
    if (variant_.channelRuleOnlyEnabled && !box.enabled()) return;
    if (chkMail.value() != 1 && chkSms.value() != 1 && chkInfo.value() != 1) {
        defs::ShowMessage(Message("0098"), variant_.channelFlags, Title(), "", 0);
        box.setValue(1);
    }
    Notify().setAttribute(attribute, box.value() == 1 ? kChecked : kUnchecked);
}

// ---------------------------------------------------------------- OK

bool frmSchedule::SourceChosen() const { return !cmbSource.text().empty(); }

bool frmSchedule::ValidateSchedule() {
    auto refuse = [&](const char* number, bool toName) {
        defs::ShowMessage(Message(number), variant_.validationFlags, Title(), "", 0);
        if (toName && variant_.focusAfterNameMessage) {
            // The name box is on the first tab, which may not be the shown one.
            SSTab1.setTab(0);
            FocusFirstField(0);
        }
        return false;
    };
    // The trimmed name, in both checks: a name of blanks is no name.
    const std::string name(com::TrimBlanks(txtName.text()));
    if (name.empty()) return refuse("0089", true);
    if (!Require(defs::gConfigDoc).selectSingleNode("//AlertSchedule[@name=" + xml::XPathLiteral(name) + "]").isNull())
        return refuse("0090", true);
    if (!SourceChosen()) return refuse("0091", false);
    if (cmbAccount.listIndex() < 0) return refuse("0092", false);
    if (cmbYear.listIndex() < 0) return refuse("0093", false);
    return true;
}

}  // namespace scheduleeditor
