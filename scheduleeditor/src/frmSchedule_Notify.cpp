// The notification types of the third tab: the source's types in the type
// list, an Object element per type for a schedule without any, the channel
// boxes a source allows, the stored recipients of the selected type in the
// grid or the name list, and notify-all.

#include "Recipients.h"
#include "TextWidth.h"

#include <scheduleeditor/SharedModule.h>
#include <scheduleeditor/frmSchedule.h>

#include <ado/Ado.h>

namespace scheduleeditor {

namespace {

// Sources with channel rules of their own.
constexpr const char* kBudgetControl = "预算控制预警";
constexpr const char* kSalesOrderChange = "销售订单变更通知";
// The grid's frame, both sides, in twips.
constexpr int kGridBorders = 60;

}  // namespace

void frmSchedule::LoadNotifyTypes(xml::Node& notify, const std::string& sourceName) {
    lstType.clear();
    const xml::NodeList definitions = defs::Require(defs::gSourceDoc).selectNodes(defs::SourcePath(sourceName) + "/Notify/Object");
    const bool hasObjects = !notify.selectSingleNode("Object").isNull();
    xml::Document doc = notify.ownerDocument();
    for (const xml::Node& definition : definitions) {
        lstType.addItem(defs::GetNodeText(definition, "@typename"));
        if (hasObjects) continue;
        // A new schedule starts with notify-all for every type.
        xml::Node object = doc.createElement("Object");
        object.setAttribute("type", defs::GetNodeText(definition, "@type"));
        object.setAttribute("ids", "");
        object.setAttribute("all", kChecked);
        notify.appendChild(object);
    }
    if (sourceName == kBudgetControl || (!hasObjects && definitions.empty())) {
        for (forms::Control* c : std::initializer_list<forms::Control*>{&chkAll, &chkMail, &chkInfo, &chkSms})
            c->setEnabled(false);
    } else {
        chkAll.setEnabled(true);
    }
    if (sourceName == kSalesOrderChange) {
        chkMail.setEnabled(false);
        chkSms.setEnabled(false);
        chkInfo.setEnabled(true);
    }
    if (lstType.listCount() > 0) lstType.setListIndex(0);
}

std::string frmSchedule::NotifyTypeAt(long position) const { return defs::GetNotifyObjectType(position); }

xml::Node frmSchedule::NotifyDefinitionAt(long position) const {
    if (!defs::gSourceDoc) return {};
    return defs::gSourceDoc->selectSingleNode(defs::SourcePath(defs::gAlertName) + "/Notify/Object[@index=" +
                                              xml::XPathLiteral(std::to_string(position)) + "]");
}

void frmSchedule::lstType_Click() {
    const xml::Node definition = NotifyDefinitionAt(lstType.listIndex());
    if (definition.isNull()) return;
    defs::gGridMode = defs::GetNodeText(definition, "@source") == kOperatorSource;
    if (defs::gGridMode) {
        GridOperator.setVisible(true);
        GridOperator.move(lstNames.left(), lstNames.top(), lstNames.width(), lstNames.height());
        lstIds.setVisible(false);
        lstNames.setVisible(false);
    } else {
        GridOperator.setVisible(false);
        lstIds.setVisible(false);
        lstNames.setVisible(true);
    }
    // A type the schedule has no Object for shows as not all and empty.
    const xml::Node object = Notify().selectSingleNode(
        "Object[@type=" + xml::XPathLiteral(defs::GetNodeText(definition, "@type")) + "]");
    const bool all = defs::GetNodeText(object, "@all") == kChecked;
    {
        const bool outer = selectingType_;
        selectingType_ = true;
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{selectingType_, outer};
        chkAll.setValue(all ? 1 : 0);
    }
    // The area follows this type's notify-all whatever type came before.
    forms::Control& area = defs::gGridMode ? static_cast<forms::Control&>(GridOperator) : lstNames;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&area, &cmdAdd, &cmdDel}) c->setEnabled(!all);
    if (all) {
        if (defs::gGridMode) {
            lstIds.clear();
            ResetGrid();
        } else {
            lstIds.setEnabled(false);
            lstIds.clear();
            lstNames.clear();
        }
        return;
    }
    ShowRecipients(object);
}

void frmSchedule::ResetGrid() {
    lstIds.clear();
    GridOperator.setFixedRows(0);
    GridOperator.setRows(1);
    GridOperator.setFixedRows(1);
    GridOperator.setCols(2);
    GridOperator.setFixedCols(0);
    GridOperator.clear();
    defs::SetNoResArgs();
    GridOperator.setTextMatrix(0, 0, defs::GetString(variant_.messagePrefix + "0102"));
    GridOperator.setTextMatrix(0, 1, defs::GetString(variant_.messagePrefix + "0103"));
    // A font that runs wider than the design's keeps both columns inside
    // the grid, which has the name list's width.
    int name = WidthOfAs(18), kind = WidthOfAs(10);
    const int inner = GridOperator.width() - kGridBorders;
    if (name + kind > inner && inner > 0) {
        name = inner * 18 / 28;
        kind = inner - name;
    }
    GridOperator.setColWidth(0, name);
    GridOperator.setColWidth(1, kind);
    for (int c = 0; c < 2; ++c) GridOperator.setColAlignment(c, forms::align::kLeftCentre);
}

void frmSchedule::ShowRecipients(xml::Node object) {
    if (defs::gGridMode) {
        ResetGrid();
        if (object.isNull()) {
            // Nothing stored yet: an empty grid to add to.
            cmdAdd.setEnabled(true);
            cmdDel.setEnabled(true);
            return;
        }
        FillPrincipalGrid(object);
        return;
    }
    FillRecipientList(NotifyTypeAt(lstType.listIndex()), defs::GetNodeText(object, "@ids"));
}

void frmSchedule::FillPrincipalGrid(xml::Node& object) {
    for (const char* list : {"ids", "GroupIDs", "ExUserIDs"})
        if (!object.hasAttribute(list)) object.setAttribute(list, "");
    ado::Connection connection = defs::SystemConnection();
    int next = 1;
    const struct {
        const char* list;
        const char* query;
        RowKind kind;
    } groups[] = {
        {"GroupIDs", "select cGroup_name from ua_group where cGroup_id = ?", kRoleRow},
        {"ids", "select cUser_Name from ua_user where cUser_id = ?", kUserRow},
        {"ExUserIDs", "select cUser_Name from ua_user where cUser_id = ?", kExcludedRow},
    };
    for (const auto& g : groups) {
        for (const std::string& id : SplitList(defs::GetNodeText(object, std::string("@") + g.list))) {
            ado::Recordset rs = connection.execute(g.query, {id});
            if (!rs.isOpen() || rs.eof()) continue;   // a recipient the database no longer has
            GridOperator.addItem(rs.field(0L).value().textOrEmpty() + "\t" + KindText(g.kind), next);
            GridOperator.setRowData(next, g.kind);
            lstIds.addItem(id, next - 1);
            ++next;
        }
    }
    if (GridOperator.rows() > 1) {
        GridOperator.setFixedRows(1);
        GridOperator.setFixedCols(0);
    }
    cmdAdd.setEnabled(true);
    cmdDel.setEnabled(true);
}

void frmSchedule::FillRecipientList(const std::string& type, const std::string& ids) {
    lstNames.clear();
    lstIds.clear();
    const xml::Node definition = defs::Require(defs::gSourceDoc).selectSingleNode(
        defs::SourcePath(defs::GetNodeText(el, "@source")) + "/Notify/Object[@type=" + xml::XPathLiteral(type) + "]");
    const auto disable = [this] {
        for (forms::Control* c : std::initializer_list<forms::Control*>{&lstNames, &lstIds, &cmdAdd, &cmdDel})
            c->setEnabled(false);
    };
    if (definition.isNull()) return disable();
    const std::string source = defs::GetNodeText(definition, "@source");
    const std::string database = GetRecipientDatabase(source);
    if (database.empty()) return disable();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&lstNames, &cmdAdd, &cmdDel}) c->setEnabled(true);
    const std::vector<std::string> list = SplitList(ids);
    if (list.empty()) return;
    ado::Connection connection;
    connection.open(defs::gConnString);
    connection.execute("use " + QuotedName(database));
    ado::Recordset rs = connection.execute(BuildRecipientNameQuery(source, ids), ado::Params(list.begin(), list.end()));
    if (!rs.isOpen()) return;
    for (; !rs.eof(); rs.moveNext()) {
        lstNames.addItem(rs.field("name").value().textOrEmpty());
        lstIds.addItem(rs.field("code").value().textOrEmpty());
    }
}

std::string frmSchedule::BuildRecipientNameQuery(const std::string& source, const std::string& ids) {
    const ObjectSource& s = ObjectSourceOf(source);
    std::string markers;
    for (size_t i = 0; i < SplitList(ids).size(); ++i) markers += (i ? ",?" : "?");
    if (markers.empty()) markers = "null";   // an empty list matches nothing
    return "select " + s.nameColumn + " as name," + s.codeColumn + " as code from " + s.table + " where " +
           s.codeColumn + " in (" + markers + ")";
}

std::string frmSchedule::GetRecipientDatabase(const std::string& source) {
    if (cmbAccount.listIndex() < 0 || cmbYear.listIndex() < 0) {
        defs::ShowMessage(Message("0088"), forms::mb::kIconInformation, Title(), "", 0);
        return "";
    }
    if (source == kOperatorSource) return "zrsystem";
    const std::string account = defs::GetNodeText(el, "@account");
    const std::string year = defs::GetNodeText(el, "@year");
    if (account.empty() || year.empty()) return "";
    if (!variant_.databaseByAccountYear) return defs::GetNodeText(el, "@dbname");
    std::string name = "ZRDATA_@account_@year";
    if (!ReplaceAccountYear(name)) return "";
    return name;
}

xml::Node frmSchedule::TypeObject(bool create) {
    const std::string type = NotifyTypeAt(lstType.listIndex());
    xml::Node notify = Notify();
    xml::Node object = notify.selectSingleNode("Object[@type=" + xml::XPathLiteral(type) + "]");
    if (!object.isNull() || !create || type.empty()) return object;
    object = notify.ownerDocument().createElement("Object");
    object.setAttribute("type", type);
    object.setAttribute("ids", "");
    object.setAttribute("all", kUnchecked);
    notify.appendChild(object);
    return object;
}

void frmSchedule::chkAll_Click() {
    // The type selection shows the area itself and has nothing to write.
    if (selectingType_) return;
    if (lstType.listIndex() < 0) {
        defs::ShowMessage(Message("0086"), variant_.typeMessageFlags, Title(), "", 0);
        return;
    }
    xml::Node object = TypeObject(true);
    const bool all = chkAll.value() == 1;
    forms::Control& area = defs::gGridMode ? static_cast<forms::Control&>(GridOperator) : lstNames;
    for (forms::Control* c : std::initializer_list<forms::Control*>{&area, &cmdAdd, &cmdDel}) c->setEnabled(!all);
    object.setAttribute("all", all ? kChecked : kUnchecked);
    // The listed recipients come back, so that the next change keeps them.
    if (!all) ShowRecipients(object);
}

}  // namespace scheduleeditor
