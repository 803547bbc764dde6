// The role and user picker: load, the tree and its lazily read members, the
// check handler that rebuilds the three result grids, OK, Cancel and Help.

#include "TextWidth.h"

#include <scheduleeditor/SharedModule.h>
#include <scheduleeditor/frmSelect.h>

#include <ado/Ado.h>
#include <com/Objects.h>

namespace scheduleeditor {

// ---------------------------------------------------------------- the window

namespace {

constexpr const char* kMembers =
    "select cUser_id,cuser_name from ua_user where cuser_ID <> 'qvuser' and cuser_ID in "
    "(select cUser_ID from ua_role where cGroup_id = ?) order by cuser_id,cuser_name";

// The parts of a key split at "]": "[Group][R]" gives "[Group", "[R", "".
size_t BracketParts(const std::string& key) {
    size_t parts = 1;
    for (char c : key)
        if (c == ']') ++parts;
    return parts;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The grid's columns: header key number and width in widths of "A".
struct GridColumn {
    const char* header;
    double width;
};

}  // namespace

frmSelect::Variant frmSelect::Nerrivan() { return {"XQ.RX.Alert.frmSelect", "String.XQ.RX.Alert.", kHelpContext}; }

frmSelect::frmSelect(Variant variant)
    : Form("frmSelect"),
      ZRFrmCaptionMgr(*this, "ZRFrmCaptionMgr", "请选择角色和用户"),
      Tree(*this, "Tree"),
      Label1(*this, "Label1", "选中的角色"),
      GridGroup(*this, "GridGroup"),
      Label2(*this, "Label2", "选中的用户"),
      GridUser(*this, "GridUser"),
      Label3(*this, "Label3", "在角色中排除的用户"),
      GridExUser(*this, "GridExUser"),
      cmdOK(*this, "cmdOK", "确定"),
      cmdCancel(*this, "cmdCancel", "取消"),
      cmdHelp(*this, "cmdHelp", "帮助"),
      variant_(std::move(variant)) {
    Design();
    setFailurePresenter([](const com::Error& e) { defs::PresentFailure(e); });
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdHelp.Click = [this] { cmdHelp_Click(); };
    Tree.Expand = [this](forms::Node& n) { Tree_Expand(n); };
    Tree.NodeCheck = [this](forms::Node& n) { Tree_NodeCheck(n); };
}

frmSelect::~frmSelect() { notifyDestroyed(); }

void frmSelect::Design() {
    setCaption("请选择角色和用户");
    setInnerSize(8760, 5175);
    Tree.move(0, 120, 2175, 4935);
    Label1.move(2880, 0, 1095, 255);
    GridGroup.move(2280, 360, 2535, 3135);
    Label2.move(5880, 0, 1575, 255);
    GridUser.move(4920, 360, 2775, 3135);
    Label3.move(4080, 3600, 2295, 375);
    GridExUser.move(2280, 3840, 5415, 1215);
    cmdOK.move(7800, 480, 855, 375);
    cmdCancel.move(7800, 1080, 855, 375);
    cmdHelp.move(7800, 1680, 855, 375);
    GridExUser.setCols(4);
    for (forms::FlexGrid* g : {&GridGroup, &GridUser, &GridExUser}) {
        g->setRows(1);
        g->setFixedCols(0);
    }
}

std::string frmSelect::Text(const char* number) const { return defs::ResString(variant_.messagePrefix + number); }

// ---------------------------------------------------------------- load

void frmSelect::Form_Load() {
    if (defs::gLocalizeForms) {
        mTranslator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
        std::string language;
        mTranslator->Prepare(language);
        mTranslator->TranslateForm(*this, variant_.windowKey);
    }
    setHelpContextID(variant_.helpContext);
    Tree.setCheckboxes(true);
    Tree.setLineStyle(1);
    LoadTree();
}

void frmSelect::LoadTree() {
    Tree.clear();
    Tree.add("", forms::Relationship::Child, kRolesKey, Text("0099"));
    Tree.add("", forms::Relationship::Child, kUsersKey, Text("0100"));

    ado::Connection connection = defs::SystemConnection();
    std::string batch;
    BuildRoleBatch(cSQLGroup, batch);
    ado::Recordset roles = connection.execute(batch);
    if (roles.isOpen()) {
        forms::Batch bulk(Tree);
        for (; !roles.eof(); roles.moveNext()) {
            const std::string id = roles.field("cGroup_Id").value().textOrEmpty();
            forms::Node& role = Tree.add(kRolesKey, forms::Relationship::Child, std::string(kRolesKey) + "[" + id + "]",
                                         roles.field("cGroup_name").value().textOrEmpty());
            role.setTag(id);
            const com::Variant& flag = roles.field("flag").value();
            if (!flag.isNull() && flag.toLong() == 1)
                Tree.add(&role, forms::Relationship::Child, "", kPlaceholder);
        }
        roles.close();
    }
    ado::Recordset users = connection.execute(cSQLUser);
    if (users.isOpen()) {
        forms::Batch bulk(Tree);
        for (; !users.eof(); users.moveNext()) {
            const std::string id = users.field("cuser_id").value().textOrEmpty();
            forms::Node& user = Tree.add(kUsersKey, forms::Relationship::Child, std::string(kUsersKey) + "[" + id + "]",
                                         users.field("cuser_name").value().textOrEmpty());
            user.setTag(id);
        }
    }
    for (forms::FlexGrid* g : {&GridGroup, &GridUser, &GridExUser}) g->clear();
}

void frmSelect::BuildRoleBatch(const std::string& roleQuery, std::string& batch) {
    batch = std::string(" Set Nocount on ") + "\r\n" + "Declare @fn_ua_group Table(" + "\r\n" +
            "[cGroup_Id] [nvarchar](20) NOT NULL," + "\r\n" + "[cGroup_name] [nvarchar](40) NOT NULL" + "\r\n" +
            " )" + " Insert into @fn_ua_group " + roleQuery +
            " select *,dbo.fn_ua_group_withuser(cGroup_Id) as flag from @fn_ua_group ";
}

void frmSelect::LoadRoleMembers(const std::string& roleId) {
    ado::Connection connection = defs::SystemConnection();
    ado::Recordset members = connection.execute(kMembers, {roleId});
    const std::string roleKey = std::string(kRolesKey) + "[" + roleId + "]";
    if (members.isOpen()) {
        forms::Batch bulk(Tree);
        for (; !members.eof(); members.moveNext()) {
            const std::string id = members.field("cUser_id").value().textOrEmpty();
            forms::Node& member = Tree.add(roleKey, forms::Relationship::Child, roleKey + "[" + id + "]",
                                           members.field("cuser_name").value().textOrEmpty());
            member.setTag(id);
        }
        members.close();
    }
}

bool frmSelect::LoadPlaceholder(forms::Node& role) {
    if (role.children() != 1 || role.child()->text() != kPlaceholder) return false;
    Tree.remove(*role.child());
    LoadRoleMembers(role.tag());
    return true;
}

void frmSelect::Form_Unload(int& cancel) {
    (void)cancel;
    defs::UnloadResourceLog();
}

// ---------------------------------------------------------------- the tree

void frmSelect::Tree_Expand(forms::Node& node) { LoadPlaceholder(node); }

bool frmSelect::UncheckUserInRole(forms::Node& Node, std::string& RealID) {
    // The roles branch is told apart by its root's key: two root texts that
    // failed to load would both be empty.
    if (Node.root()->key() != kRolesKey) return false;
    RealID = Node.tag();
    return !Node.checked();
}

bool frmSelect::GetItemFromCollection(const NodeCollection& coll, clsNode& oResult, const std::string& key) {
    const clsNode* found = coll.find(key);
    if (!found) return false;
    oResult = *found;
    return true;
}

void frmSelect::Tree_NodeCheck(forms::Node& node) {
    const bool state = node.checked();

    // Members are read the first time a check reaches their role.
    if (node.key() == kRolesKey) {
        for (forms::Node* role : std::vector<forms::Node*>(node.childNodes())) LoadPlaceholder(*role);
        node.setChecked(state);
    } else if (LoadPlaceholder(node)) {
        node.setChecked(state);
    }

    NodeCollection nodes;
    AddChildNodes(nodes, Tree.item(kRolesKey));
    AddChildNodes(nodes, Tree.item(kUsersKey));

    // An unchecked role or member: the same id of the same kind is unchecked
    // everywhere. Roles and users are kept apart, as their ids may be equal.
    std::string id;
    const clsNode* unchecked = nodes.find(node.key());
    if (UncheckUserInRole(node, id) && unchecked) {
        const bool isRole = unchecked->eType == clsNode::kRole;
        for (clsNode& record : nodes.items()) {
            if (record.RealID != id || (record.eType == clsNode::kRole) != isRole) continue;
            record.State = false;
            if (forms::Node* n = Tree.find(record.ID)) n->setChecked(false);
            forms::Node* parent = Tree.find(record.ParentID);
            clsNode parentRecord;
            if (parent && !parent->checked() && GetItemFromCollection(nodes, parentRecord, record.ParentID))
                nodes.find(record.ParentID)->State = false;
        }
    }

    for (forms::FlexGrid* g : {&GridGroup, &GridExUser, &GridUser}) g->setRows(1);
    InitGrids();

    // Each id once, with its first record in tree order.
    NodeCollection roles, users, excluded;
    for (const clsNode& record : nodes.items()) {
        if (record.eType == clsNode::kRole && record.State) roles.add(record, record.RealID);
        if ((record.eType == clsNode::kUser || record.eType == clsNode::kMember) && record.State)
            users.add(record, record.RealID);
        if (record.eType == clsNode::kMember && !record.State) {
            const clsNode* parent = nodes.find(record.ParentID);
            if (parent && parent->State) excluded.add(record, record.RealID);
        }
    }
    ShowSelection(roles, users, excluded);
}

void frmSelect::FixHeaderRows() {
    for (forms::FlexGrid* g : {&GridGroup, &GridUser, &GridExUser}) {
        if (g->rows() < 2) continue;
        g->setFixedRows(1);
        g->setFixedCols(0);
    }
}

void frmSelect::AddChildNodes(NodeCollection& collection, forms::Node& node) {
    for (forms::Node* child : node.childNodes()) AddNodeToCollection(*child, collection);
}

void frmSelect::AddNodeToCollection(forms::Node& node, NodeCollection& collection) {
    clsNode record;
    record.ID = node.key();
    record.Text = node.text();
    record.State = node.checked();
    record.RealID = node.tag();
    const std::string& key = record.ID;
    const std::string users = kUsersKey;
    if (StartsWith(key, kUsersKey) && key.size() > users.size()) {
        record.eType = clsNode::kUser;
        record.ParentID = node.parent() ? node.parent()->key() : "";
        collection.add(record, record.ID);
    } else if (StartsWith(key, kRolesKey) && BracketParts(key) == 3) {
        record.eType = clsNode::kRole;
        record.ParentID = node.parent() ? node.parent()->key() : "";
        collection.add(record, record.ID);
    } else if (StartsWith(key, kRolesKey) && BracketParts(key) == 4) {
        record.eType = clsNode::kMember;
        forms::Node* parent = node.parent();
        record.ParentID = parent ? parent->key() : "";
        record.ParentText = parent ? parent->text() : "";
        record.ParentRealID = parent ? parent->tag() : "";
        collection.add(record, record.ID);
    }
    for (forms::Node* child : node.childNodes()) AddNodeToCollection(*child, collection);
}

void frmSelect::InitGrids() {
    const std::pair<forms::FlexGrid*, std::vector<GridColumn>> grids[] = {
        {&GridGroup, {{"0104", 14}, {"0105", 22}}},
        {&GridUser, {{"0106", 14}, {"0107", 22}}},
        {&GridExUser, {{"0106", 14}, {"0107", 22}, {"0108", 14}, {"0109", 22}}}};
    for (const auto& [grid, columns] : grids) {
        grid->setRows(1);
        for (size_t c = 0; c < columns.size(); ++c) {
            const int col = static_cast<int>(c);
            grid->setColWidth(col, WidthOfAs(columns[c].width));
            grid->setColAlignment(col, forms::align::kLeftCentre);
            grid->setTextMatrix(0, col, Text(columns[c].header));
        }
    }
}

// ---------------------------------------------------------------- buttons

void frmSelect::cmdOK_Click() {
    const std::tuple<forms::FlexGrid*, std::string*, std::string*> outs[] = {
        {&GridGroup, &cGroupIDs, &cGroupNames}, {&GridUser, &cUserIDs, &cUserNames}, {&GridExUser, &cExUserIDs, &cExUserNames}};
    for (const auto& [grid, ids, names] : outs) {
        ids->clear();
        names->clear();
        for (int r = 1; r < grid->rows(); ++r) {
            *ids += grid->textMatrix(r, 0) + ",";
            *names += grid->textMatrix(r, 1) + ",";
        }
        for (std::string* list : {ids, names})
            if (!list->empty() && list->back() == ',') list->pop_back();
    }
    Unload();
}

void frmSelect::cmdCancel_Click() {
    for (std::string* out : {&cGroupIDs, &cUserIDs, &cExUserIDs, &cGroupNames, &cUserNames, &cExUserNames}) out->clear();
    Unload();
}

void frmSelect::cmdHelp_Click() { SendKey(forms::keys::kF1); }

}  // namespace scheduleeditor
