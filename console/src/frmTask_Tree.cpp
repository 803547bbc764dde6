// The source tree: its build from the account and system databases, its
// three events, and the lookups in the factory document that tell whether a
// subsystem or a source has a component to administer sources.

#include "frmTask.h"
#include "frmTask_Support.h"
#include "Text.h"

#include <console/defs.h>

#include <ado/Ado.h>
#include <suite/LanguageCode.h>
#include <xml/Dom.h>

#include <array>

namespace console {

namespace {

struct Half {
    const char* type;        // T: "alert" or "time"
    const char* rootKey;
    const char* rootTextKey;
    const char* otherQuery;  // finds a shown source without subsystem
    bool ordered;            // the sources come ordered by iorder
};

constexpr std::array<Half, 2> kHalves = {{
    {"alert", "alert", "String.XQ.RX.Alert.0076",
     "select * from xqtasksource where subid is null and type = 'alert' and bshow = 1", true},
    {"time", "time", "String.XQ.RX.Alert.0181",
     "select * from xqtasksource where subid is null and type = 'time' and bshow = 1", false},
}};

constexpr const char* kOtherTextKey = "String.XQ.RX.Alert.0164";

std::string SubsystemText(const std::string& code, const std::string& name) {
    if (code == "KJ") return defs::GetString("String.XQ.RX.Admin.6244");
    if (code == "QV") return defs::GetString("String.XQ.RX.Alert.0196");
    return name;
}

// The first Factory that serves `key`: kind 1 a subsystem node's key
// ("KJ_alert": the manager of that subsystem's sources of that type), kind 2
// a source key (the configurator its Alert names). Empty when none does.
xml::Node FindFactory(const std::string& key, int kind) {
    if (!defs::gFactoryDoc) detail::ObjectNotSet();
    if (kind == 1) {
        const auto bar = key.find('_');
        if (bar == std::string::npos)
            throw com::Error(com::Error::kGeneric, "Invalid procedure call or argument");
        const std::string code = key.substr(0, bar);
        const std::string type = key.substr(bar + 1);
        return defs::gFactoryDoc->selectSingleNode("//Factory[@SubId=" + xml::XPathLiteral(code) +
                                                   " and @Type=" + xml::XPathLiteral(type) +
                                                   " and @FunctionType=" + xml::XPathLiteral("1") + "]");
    }
    if (kind == 2) {
        if (!defs::gSourceDoc) detail::ObjectNotSet();
        const xml::Node alert = defs::gSourceDoc->selectSingleNode("//Alert[@name=" + xml::XPathLiteral(key) + "]");
        if (!alert) return {};
        const std::optional<std::string> classId = alert.getAttribute("factoryclassid");
        if (!classId) throw com::Error(com::Error::kTypeMismatch, "Type mismatch");
        return defs::gFactoryDoc->selectSingleNode("//Factory[@FactoryClassID=" + xml::XPathLiteral(*classId) +
                                                   " and @FunctionType=" + xml::XPathLiteral("2") + "]");
    }
    return {};
}

std::string FieldValue(const ado::Recordset& rows, const char* name) {
    return rows.field(name).value().textOrEmpty();
}

}  // namespace

// ---------------------------------------------------------------- factory lookups

std::string frmTask::GetFactoryClassId(const std::string& key, int kind) {
    try {
        const xml::Node factory = FindFactory(key, kind);
        return factory ? factory.getAttribute("FactoryClassID").value_or("") : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

std::string frmTask::GetFactoryAuthId(const std::string& key, int kind) {
    const xml::Node factory = FindFactory(key, kind);
    return factory ? factory.getAttribute("cAuthID").value_or("") : std::string();
}

// ---------------------------------------------------------------- build

void frmTask::LoadSourceTree() {
    try {
        // The tree's view takes the nodes in once, when the build ends.
        forms::Batch batch(SourceTree);
        suite::LoginContext& login = detail::Login();
        ado::Connection connection;
        connection.open(login.ZrDbName());

        std::string startedList;
        defs::GetStartedSubsystems(startedList);   // a failure leaves the list empty
        defs::SetNoResArgs();
        const std::vector<std::string> installed =
            detail::QuotedCodes(defs::ListInstalledSubsystems(defs::InstalledSubsystemsKey()));
        const std::vector<std::string> started = detail::QuotedCodes(startedList);
        // The database holds the languages in the form the resource texts use.
        const std::string language = suite::NormalizeLanguageCode(login.LanguageRegion());

        for (const Half& half : kHalves) {
            const std::string type = half.type;

            ado::Params params;
            std::string sql = "select csub_id, csub_name from zrsystem..ua_subsys_base where " +
                              ado::InCondition("csub_id", installed, params) + " and " +
                              ado::InCondition("csub_id", started, params) +
                              " and (csub_id in (select subid from xqtasksource where type = ? and bshow = 1"
                              " and localeid = ?) or csub_id in (select subid from xqtaskfactory where type = ?"
                              " and FunctionType = 1)) and localeid = ? order by iorder";
            params.insert(params.end(), {type, language, type, language});
            ado::Recordset rows = connection.execute(sql, params);

            if (type == "alert") SourceTree.setImageList(&ImageList2);
            forms::Node& root = SourceTree.add(nullptr, forms::Relationship::Last, half.rootKey,
                                               defs::GetString(half.rootTextKey), "rootClose");
            root.setExpandedImage("rootOpen");
            root.setTag(type + "_root");

            while (!rows.eof()) {
                const std::string code = FieldValue(rows, "csub_id");
                forms::Node& sub = SourceTree.add(&root, forms::Relationship::Child, code + "_" + type,
                                                  SubsystemText(code, FieldValue(rows, "csub_name")), "nodeClose");
                sub.setTag(type + "_sub");
                sub.setExpandedImage("nodeOpen");
                rows.moveNext();
            }
            rows.close();

            rows = connection.execute(half.otherQuery);
            if (!rows.eof()) {
                forms::Node& other = SourceTree.add(&root, forms::Relationship::Child, "other_" + type,
                                                    defs::GetString(kOtherTextKey), "nodeClose");
                other.setTag(type + "_other");
                other.setExpandedImage("nodeOpen");
            }
            rows.close();

            // The language and type markers come first in the text.
            params.clear();
            params.push_back(language);
            params.push_back(type);
            sql = "select * from xqtasksource where bshow = 1 and localeid = ? and type = ? and ((" +
                  ado::InCondition("subid", installed, params) + " and " + ado::InCondition("subid", started, params) +
                  ") or subid is null)";
            if (half.ordered) sql += " order by iorder";
            rows = connection.execute(sql, params);
            while (!rows.eof()) {
                const com::Variant& subid = rows.field("subid").value();
                const std::string parentKey = subid.isNull() ? "other_" + type : subid.textOrEmpty() + "_" + type;
                if (forms::Node* parent = SourceTree.find(parentKey)) {
                    forms::Node& leaf = SourceTree.add(parent, forms::Relationship::Child, FieldValue(rows, "KeyName"),
                                                       FieldValue(rows, "ShowName"), "leaf");
                    leaf.setTag(type + "_source");
                }
                rows.moveNext();
            }
            rows.close();
        }
        connection.close();
    } catch (const std::exception& e) {
        defs::ShowWarning(defs::text::Describe(e));
    }
}

// ---------------------------------------------------------------- events

void frmTask::SourceTree_NodeClick(forms::Node& node) {
    const std::string tag = node.tag();
    if (tag == "alert_source" || tag == "time_source") {
        forms::Node* parent = node.parent();
        if (parent && !GetFactoryClassId(parent->key(), 1).empty()) {
            SetSourceEditEnabled(true);
            SetAddSourceEnabled(false);
            SetHrSourceMenusEnabled(parent->key() == "KJ_alert");
        } else if (!GetFactoryClassId(node.key(), 2).empty()) {
            // Edit and delete differ here: set one by one, redraw once.
            Tlbar.button("editSource").setEnabled(true);
            Tlbar.button("deleteSource").setEnabled(false);
            Tlbar.button("addSource").setEnabled(false);
            ZRTlbar.refresh();
            SetHrSourceMenusEnabled(false);
        } else {
            SetSourceEditEnabled(false);
            SetAddSourceEnabled(false);
            SetHrSourceMenusEnabled(false);
        }
    } else if (tag == "alert_sub" || tag == "time_sub") {
        SetSourceEditEnabled(false);
        SetAddSourceEnabled(!GetFactoryClassId(node.key(), 1).empty());
        SetHrSourceMenusEnabled(false);
    } else {
        SetSourceEditEnabled(false);
        SetAddSourceEnabled(false);
        SetHrSourceMenusEnabled(false);
    }
    FillConfigGrid(node);
}

void frmTask::SourceTree_NodeSelected(forms::Node& node) { SourceTree_NodeClick(node); }

void frmTask::SourceTree_MouseUp(int button, int, float x, float y) {
    if (button != forms::buttons::kRight) return;
    forms::Node* node = SourceTree.hitTest(x, y);
    if (!node) return;
    SourceTree.setSelectedItem(node);

    std::string menu;
    const std::string tag = node->tag();
    if (tag == "alert_source" || tag == "time_source") {
        forms::Node* parent = node->parent();
        if (parent && !GetFactoryClassId(parent->key(), 1).empty())
            menu = "Popmenu_source";
        else if (!GetFactoryClassId(node->key(), 2).empty())
            menu = "Popmenu_edit";
    } else if (tag == "alert_sub" || tag == "time_sub") {
        if (!GetFactoryClassId(node->key(), 1).empty()) menu = "Popmenu_factory";
    }
    if (!menu.empty()) PopMenuMgr.showPopupMenu(menu, x, y, &SourceTree);
}

}  // namespace console
