// Source administration: the four source commands through
// the subsystems' components, and the rebuild of the tree after each of them.
// The console never edits a source itself.

#include "frmTask.h"
#include "frmTask_Support.h"

#include <console/AlertDocuments.h>
#include <console/defs.h>

#include <com/Objects.h>
#include <suite/SourceComponents.h>

#include <functional>

namespace console {

namespace {

std::string AuthIdOfSource(const std::string& key) {
    if (!defs::gSourceDoc) return {};
    return defs::GetNodeText(defs::gSourceDoc->selectSingleNode("//Alert[@name=" + xml::XPathLiteral(key) + "]"),
                             "@cauthid");
}

forms::Node& Selected(forms::TreeView& tree) {
    forms::Node* node = tree.selectedItem();
    if (!node) detail::ObjectNotSet();
    return *node;
}

std::string ParentKey(forms::Node& node) {
    forms::Node* parent = node.parent();
    if (!parent) detail::ObjectNotSet();
    return parent->key();
}

bool FindIn(const xml::Document& doc, const std::string& key, std::string& account, std::string& year) {
    const xml::NodeList found = doc.selectNodes("//AlertSchedule[@source=" + xml::XPathLiteral(key) + "]");
    if (found.empty()) return false;
    account = defs::GetNodeText(found.front(), "@account");
    year = defs::GetNodeText(found.front(), "@year");
    return true;
}

}  // namespace

bool frmTask::FindScheduleUsingSource(const std::string& key, std::string& account, std::string& year,
                                      bool& checked) {
    checked = true;
    // Pending markers play no part: a schedule deleted or added but not yet
    // saved still uses the source.
    if (defs::gConfigDoc && FindIn(*defs::gConfigDoc, key, account, year)) return true;

    // Schedules of other accounts and years use it too; when they cannot be
    // read, nothing says the source is free.
    const std::string stored = defs::FetchConnectionSchedules();
    xml::Document doc;
    if (stored.empty()) {
        checked = false;   // the fetch has shown its failure
        return false;
    }
    if (!doc.loadXML(stored)) {
        checked = false;
        defs::SetResArgs({doc.parseError().reason});
        defs::ShowWarning(defs::GetString("String.XQ.RX.Alert.0979"));
        defs::SetNoResArgs();
        return false;
    }
    return FindIn(doc, key, account, year);
}

void frmTask::RebuildSourceTree(const std::string& expandKey, const std::string& selectKey) {
    try {
        defs::ReloadAlertDocuments();
    } catch (const std::exception& e) {
        // The tree comes from the database; it is rebuilt all the same.
        defs::ShowWarning(e.what());
    }
    SourceTree.clear();
    LoadSourceTree();
    forms::Node* expand = SourceTree.find(expandKey);
    if (expand) {
        expand->setExpanded(true);
        if (forms::Node* parent = expand->parent()) parent->setExpanded(true);
    }
    // A component may have removed or renamed the node; the tree still keeps
    // a selection and the grid shows its schedules.
    forms::Node* select = SourceTree.find(selectKey);
    if (!select) select = expand;
    if (!select) select = SourceTree.find("alert");
    if (!select) return;
    SelectAndClick(*select);
}

namespace {

// Runs a component's call and rebuilds the tree afterwards, also after a call
// that failed: it may have written before it did.
void CallThenRebuild(const std::function<void()>& call, const std::function<void()>& rebuild) {
    try {
        call();
    } catch (...) {
        rebuild();
        throw;
    }
    rebuild();
}

// False, after the refusal was shown, when the user lacks the right.
bool Allowed(const std::string& authId) {
    if (frmTask::CheckAuth(authId)) return true;
    defs::ShowWarning(defs::ResString(kNoRightKey));
    return false;
}

}  // namespace

void frmTask::addSource_Click() {
    const std::string key = Selected(SourceTree).key();
    const std::string authId = GetFactoryAuthId(key, 1);
    defs::SetNoResArgs();
    const std::string progId = GetFactoryClassId(key, 1);
    if (progId.empty()) return;
    if (!Allowed(authId)) return;
    auto component = com::CreateObject<suite::SourceManagerComponent>(progId);
    std::string text;
    CallThenRebuild([&] { component->addSource(defs::gLogin, text); }, [&] { RebuildSourceTree(key, key); });
}

void frmTask::editSource_Click() {
    forms::Node& node = Selected(SourceTree);
    const std::string parentKey = ParentKey(node);
    const std::string key = node.key();
    const std::string authId = GetFactoryAuthId(parentKey, 1);
    defs::SetNoResArgs();
    const std::string progId = GetFactoryClassId(parentKey, 1);
    if (progId.empty()) return;
    if (!Allowed(authId)) return;
    auto component = com::CreateObject<suite::SourceManagerComponent>(progId);
    std::string arg = key;
    CallThenRebuild([&] { component->ConfigSource(defs::gLogin, arg); }, [&] { RebuildSourceTree(parentKey, key); });
}

void frmTask::deleteSource_Click() {
    defs::SetNoResArgs();
    forms::Node& node = Selected(SourceTree);
    const std::string parentKey = ParentKey(node);
    const std::string authId = GetFactoryAuthId(parentKey, 1);
    const std::string progId = GetFactoryClassId(parentKey, 1);
    if (progId.empty()) return;
    if (!Allowed(authId)) return;

    const std::string key = node.key();
    std::string account;
    std::string year;
    bool checked = true;
    if (FindScheduleUsingSource(key, account, year, checked)) {
        defs::SetNoResArgs();
        const std::string message = defs::GetString("String.XQ.RX.Alert.0170") + "，" +
                                    defs::GetString("String.XQ.RX.Admin.5203") + ":" + account + "  " +
                                    defs::GetString("String.XQ.RX.Admin.6319") + ":" + year;
        defs::ShowWarning(message);
        return;
    }
    if (!checked) return;

    const std::string question = defs::ResString("String.XQ.RX.Alert.0187") + node.text();
    if (defs::ShowMessage(question, forms::mb::kOkCancel | forms::mb::kIconQuestion, "", "", 0) == forms::id::kCancel)
        return;

    auto component = com::CreateObject<suite::SourceManagerComponent>(progId);
    std::string arg = key;
    CallThenRebuild([&] { component->deleteSource(defs::gLogin, arg); }, [&] { RebuildSourceTree(parentKey, parentKey); });
}

void frmTask::popedit_Click() {
    forms::Node& node = Selected(SourceTree);
    const std::string parentKey = ParentKey(node);
    const std::string key = node.key();
    const std::string authId = AuthIdOfSource(key);
    defs::SetNoResArgs();
    const std::string progId = GetFactoryClassId(key, 2);
    if (progId.empty()) return;
    if (!Allowed(authId)) return;
    auto component = com::CreateObject<suite::SourceConfigComponent>(progId);
    std::string arg = key;
    CallThenRebuild([&] { component->ConfigSource(defs::gLogin, arg); }, [&] { RebuildSourceTree(parentKey, key); });
}

// The popup menus' items run the source administration on the selected node.
void frmTask::PopMenuMgr_Click(const std::string& itemName) {
    if (itemName == "addSource")
        addSource_Click();
    else if (itemName == "editSource")
        editSource_Click();
    else if (itemName == "deleteSource")
        deleteSource_Click();
    else if (itemName == "popedit")
        popedit_Click();
}

}  // namespace console
