// The early set-up's picker: load of the whole tree, the node lists into
// records, and the check handler that rebuilds the three result grids.

#include "frmSelect.h"

#include "Module.h"

#include <ado/Ado.h>
#include <com/Objects.h>
#include <com/Text.h>
#include <xml/Dom.h>

namespace alertsetup {

namespace {

constexpr const char* kMembers =
    "select cUser_id,cuser_name from ua_user where cuser_ID not in ('qvuser','admin') and cuser_ID in "
    "(select cUser_ID from ua_role where cGroup_id = ?) order by cuser_id,cuser_name";

// Ids travel inside the node keys: one holding a bracket cannot.
bool KeyFit(const std::string& id) { return id.find_first_of("[]") == std::string::npos; }

std::string FieldText(const ado::Recordset& rs, const char* name) { return rs.field(name).value().textOrEmpty(); }

// The text after the `n`-th "[" up to the final "]".
std::string Part(const std::string& key, long n) {
    const long at = frmSelect::GetStringIndex(key, "[", n);
    if (at == 0 || key.empty() || key.back() != ']') return {};
    return key.substr(static_cast<std::size_t>(at), key.size() - static_cast<std::size_t>(at) - 1);
}

}  // namespace

frmSelect::Variant frmSelect::Oskelde() { return {"XQ.RX.Task.frmSelect", "String.XQ.RX.Task.", kHelpContext}; }

frmSelect::frmSelect() : scheduleeditor::frmSelect(Oskelde()), Tree(*this, "Tree") {
    scheduleeditor::frmSelect::Tree.setVisible(false);
    Tree.move(0, 0, 2175, 5055);
    cmdCancel.move(7800, 1320, cmdCancel.width(), cmdCancel.height());
    cmdHelp.move(7800, 2280, cmdHelp.width(), cmdHelp.height());
    Label2.move(Label2.left(), Label2.top(), 975, Label2.height());
    Tree.NodeCheck = [this](const std::string& text, const std::string& key) { Tree_NodeCheck(text, key); };
}

frmSelect::~frmSelect() { notifyDestroyed(); }

void frmSelect::Form_Load() {
    if (defs::gLocalizeForms) {
        mTranslator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
        std::string language;
        mTranslator->Prepare(language);
        mTranslator->TranslateForm(*this, Oskelde().windowKey);
    }
    setHelpContextID(kHelpContext);
    LoadTree();
}

void frmSelect::LoadTree() {
    // The view takes the whole tree in once.
    forms::Batch batch(Tree);
    Tree.clear();
    Tree.addNode(defs::ResString("String.XQ.RX.Task.0099"), kRolesKey, 1, "");
    Tree.addNode(defs::ResString("String.XQ.RX.Task.0100"), kUsersKey, 1, "");

    ado::Connection connection = defs::SystemConnection();
    ado::Recordset roles = connection.execute(cSQLGroup);
    if (roles.isOpen()) {
        for (; !roles.eof(); roles.moveNext()) {
            const std::string id = FieldText(roles, "cGroup_ID");
            if (!KeyFit(id)) continue;
            const std::string role = std::string(kRolesKey) + "[" + id + "]";
            Tree.addNode(FieldText(roles, "cGroup_name"), role, 1, kRolesKey);
            ado::Recordset members = connection.execute(kMembers, {id});
            if (!members.isOpen()) continue;
            for (; !members.eof(); members.moveNext()) {
                const std::string user = FieldText(members, "cUser_id");
                if (KeyFit(user)) Tree.addNode(FieldText(members, "cuser_name"), role + "[" + user + "]", 1, role);
            }
            members.close();
        }
        roles.close();
    }
    ado::Recordset users = connection.execute(cSQLUser);
    if (users.isOpen()) {
        for (; !users.eof(); users.moveNext()) {
            const std::string user = FieldText(users, "cuser_id");
            if (KeyFit(user)) Tree.addNode(FieldText(users, "cuser_name"), std::string(kUsersKey) + "[" + user + "]", 1, kUsersKey);
        }
        users.close();
    }
    for (forms::FlexGrid* g : {&GridGroup, &GridUser, &GridExUser}) g->clear();
    // The grids' headers from the start, not only after the first check.
    InitGrids();
    connection.close();
}

// ---------------------------------------------------------------- records

long frmSelect::GetStringIndex(const std::string& strTarget, const std::string& strFind, long iNumber) {
    if (iNumber < 1 || strFind.empty()) return 0;
    const std::string target = com::LowerAscii(strTarget), find = com::LowerAscii(strFind);
    long found = 0;
    for (std::size_t from = 0;;) {
        const std::size_t at = target.find(find, from);
        if (at == std::string::npos) return 0;
        if (++found == iNumber) return static_cast<long>(at) + 1;
        from = at + 1;
    }
}

long frmSelect::GetStringCount(const std::string& strTarget, const std::string& strFind) {
    long n = 0;
    while (GetStringIndex(strTarget, strFind, n + 1) != 0) ++n;
    return n;
}

NodeCollection& frmSelect::ParseNode(const std::string& strXML, long State, NodeCollection& Nodes) {
    xml::Document doc;
    if (!doc.loadXML(strXML)) throw com::Error(com::Error::kGeneric, "The tree's node list does not parse.");
    const std::string users = kUsersKey, rolesRoot = kRolesKey;
    for (const xml::Node& element : doc.selectNodes("//ID")) {
        clsNode node;
        node.ID = element.getAttribute("name").value_or("");
        node.Text = Tree.text(node.ID);
        node.State = State;
        const std::string& key = node.ID;
        const long closes = GetStringCount(key, "]");
        if (key.rfind(users, 0) == 0 && key.size() > users.size()) {
            node.eType = clsNode::kUser;
            node.RealID = Part(key, 2);
        } else if (key.rfind(rolesRoot, 0) == 0 && closes == 2) {
            node.eType = clsNode::kRole;
            node.RealID = Part(key, 2);
        } else if (key.rfind(rolesRoot, 0) == 0 && closes == 3) {
            node.eType = clsNode::kMember;
            node.RealID = Part(key, 3);
            node.ParentID = Tree.parentKey(key);
            node.ParentText = Tree.text(node.ParentID);
            node.ParentRealID = Part(node.ParentID, 2);
        } else {
            continue;
        }
        if (!Nodes.add(node, node.ID)) throw com::Error(com::Error::kKeyNotUnique, "Key is not unique in collection");
    }
    return Nodes;
}

bool frmSelect::UncheckUserInRole(const std::string& ID, std::string& RealID) {
    if (ID.rfind(kRolesKey, 0) != 0 || GetStringCount(ID, "]") != 3) return false;
    RealID = Part(ID, 3);
    return Tree.state(ID) == forms::StateTree::kUnchecked;
}

// ---------------------------------------------------------------- checks

void frmSelect::Tree_NodeCheck(const std::string& text, const std::string& key) {
    (void)text;
    std::string checked, unchecked, partly, all;
    std::string id;
    if (UncheckUserInRole(key, id)) {
        Tree.nodeLists(checked, unchecked, partly, all);
        NodeCollection on;
        ParseNode(checked, forms::StateTree::kChecked, on);
        // A user unchecked below one role is unchecked everywhere; a role
        // that happens to have the same id is no user.
        for (const clsNode& record : on.items())
            if (record.RealID == id && record.eType != clsNode::kRole) Tree.setState(record.ID, forms::StateTree::kUncheck);
    }
    checked.clear();
    unchecked.clear();
    partly.clear();
    Tree.nodeLists(checked, unchecked, partly, all);
    NodeCollection nodes;
    ParseNode(checked, forms::StateTree::kChecked, nodes);
    ParseNode(unchecked, forms::StateTree::kUnchecked, nodes);
    ParseNode(partly, forms::StateTree::kPartly, nodes);

    InitGrids();
    // Each id once, with its first record in list order.
    NodeCollection roles, users, excluded;
    for (const clsNode& record : nodes.items()) {
        if (record.eType == clsNode::kRole &&
            (record.State == forms::StateTree::kChecked || record.State == forms::StateTree::kPartly))
            roles.add(record, record.RealID);
        if (record.eType != clsNode::kRole && record.State == forms::StateTree::kChecked) users.add(record, record.RealID);
        if (record.eType == clsNode::kMember && record.State == forms::StateTree::kUnchecked) {
            const clsNode* parent = nodes.find(record.ParentID);
            if (parent && parent->State == forms::StateTree::kPartly) excluded.add(record, record.RealID);
        }
    }
    ShowSelection(roles, users, excluded);
}

}  // namespace alertsetup
