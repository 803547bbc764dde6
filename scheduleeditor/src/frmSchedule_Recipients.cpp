// Adding recipients to the selected type (operators through the picker,
// business objects through the reference client), merging without
// duplicates, removing, and writing the shown recipients back into `el`.

#include "Recipients.h"

#include <scheduleeditor/SharedModule.h>
#include <scheduleeditor/frmSchedule.h>
#include <scheduleeditor/frmSelect.h>

#include <ado/Ado.h>
#include <com/Objects.h>
#include <suite/ReferClient.h>

#include <strings.h>

namespace scheduleeditor {

namespace {

// Replaces every occurrence of `from` in `text`, letter case ignored.
std::string ReplaceIgnoringCase(const std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        if (text.size() - at >= from.size() && strncasecmp(text.c_str() + at, from.c_str(), from.size()) == 0) {
            out += to;
            at += from.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool AllOf(const std::string& text, bool (*ok)(unsigned char)) {
    if (text.empty()) return false;
    for (unsigned char c : text)
        if (!ok(c)) return false;
    return true;
}

bool AccountChar(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool Digit(unsigned char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string frmSchedule::KindText(RowKind kind) const {
    return Message(kind == kRoleRow ? "0099" : kind == kUserRow ? "0100" : "0101");
}

bool frmSchedule::ReplaceAccountYear(std::string& text) {
    const std::string account = defs::GetNodeText(el, "@account");
    const std::string year = defs::GetNodeText(el, "@year");
    // Both reach database names, where no statement parameter can stand.
    const bool needsAccount = text.find("@account") != std::string::npos;
    const bool needsYear = text.find("@year") != std::string::npos;
    if ((needsAccount && !AllOf(account, AccountChar)) || (needsYear && !AllOf(year, Digit))) {
        defs::SetResArgs({account, year});
        const std::string message = defs::GetString(variant_.messagePrefix + "0976");
        defs::ShowFailure(message);
        return false;
    }
    ReplaceAll(text, "@account", account);
    ReplaceAll(text, "@year", year);
    return true;
}

// ---------------------------------------------------------------- adding

void frmSchedule::cmdAdd_Click() {
    const xml::Node definition = defs::Require(defs::gSourceDoc).selectSingleNode(
        defs::SourcePath(defs::GetNodeText(el, "@source")) + "/Notify/Object[@type=" +
        xml::XPathLiteral(NotifyTypeAt(lstType.listIndex())) + "]");
    if (definition.isNull()) return;
    const std::string source = defs::GetNodeText(definition, "@source");
    if (GetRecipientDatabase(source).empty()) return;
    suite::ReferLoginPtr login = defs::EditorLogin();
    PickRecipients(login, defs::GetNodeText(definition, "@filter"), source, defs::GetNodeText(definition, "@sql"),
                   defs::GetNodeText(definition, "@sqlGroup"));
}

std::unique_ptr<frmSelect> frmSchedule::NewPicker() const {
    return std::make_unique<frmSelect>(
        frmSelect::Variant{variant_.pickerWindowKey, variant_.pickerPrefix, variant_.pickerHelpContext});
}

void frmSchedule::PickRecipients(suite::ReferLoginPtr& login, const std::string& filter, const std::string& source,
                                 const std::string& sql, const std::string& sqlGroup) {
    auto client = com::CreateObject<suite::ReferClient>(suite::kReferClientProgId);
    std::string query = sql;
    if (!query.empty() && !ReplaceAccountYear(query)) return;

    if (source == kOperatorSource) {
        std::string users = query;
        if (users.empty()) {
            // The filter is one term: an OR in it must not let the built-in
            // users through.
            users = variant_.defaultUserQuery + (filter.empty() ? "" : " and (" + filter + ")") +
                    variant_.defaultUserOrder;
        }
        std::string roles = sqlGroup;
        if (roles.empty())
            roles = variant_.defaultRoleQuery;
        else if (!ReplaceAccountYear(roles))
            return;
        const std::unique_ptr<frmSelect> picker = NewPicker();
        picker->cSQLGroup = roles;
        picker->cSQLUser = users;
        picker->ShowModal(this);
        MergeSelection(*picker);
        if (GridOperator.rows() > 1) {
            GridOperator.setFixedRows(1);
            cmdDel.setEnabled(true);
        }
        SaveGridRecipients();
        return;
    }

    const ObjectSource& s = ObjectSourceOf(source);
    if (query.empty()) {
        com::Variant unused;
        short kind = s.kind;
        std::string f = filter;
        client->EnumRefInit(login, unused, true, kind, f);
    } else {
        std::string table = s.table;
        client->StrRefInit(login, true, "", query, "", table);
    }
    client->Show();
    ado::Recordset rs = client->recmx();
    if (!rs.isOpen()) return;
    ExcludeListedFromFilter(rs, s.codeColumn);
    const std::vector<std::string>& listed = lstIds.items();
    for (; !rs.eof(); rs.moveNext()) {
        const std::string code = rs.field(s.codeColumn).value().textOrEmpty();
        // Codes compare exactly: a listed code is not added twice, whatever
        // the filter kept out.
        if (std::find(listed.begin(), listed.end(), code) != listed.end()) continue;
        lstNames.addItem(rs.field(s.nameColumn).value().textOrEmpty());
        lstIds.addItem(code);
    }
    if (lstNames.listCount() > 0) cmdDel.setEnabled(true);
    SaveListRecipients();
}

void frmSchedule::ExcludeListedFromFilter(ado::Recordset& rs, const std::string& codeColumn) {
    const xml::Node object = TypeObject(false);
    std::string filter = rs.filter();
    for (const std::string& id : SplitList(defs::GetNodeText(object, "@ids")))
        filter = ReplaceIgnoringCase(filter, " " + codeColumn + " = '" + id + "'", " " + codeColumn + " <> '" + id + "'");
    rs.setFilter(filter);
}

// ---------------------------------------------------------------- merging

bool frmSchedule::IdExists(const std::string& id, RowKind kind) const {
    for (int r = 1; r < GridOperator.rows() && r - 1 < lstIds.listCount(); ++r) {
        const long rowKind = GridOperator.rowData(r);
        const bool sameKind = kind == kRoleRow ? rowKind == kRoleRow : rowKind != kRoleRow;
        if (sameKind && lstIds.list(r - 1) == id) return true;
    }
    return false;
}

int frmSchedule::FindInsertRow(RowKind kind) const {
    if (GridOperator.rows() <= 1) return 1;
    int last = -1;
    for (int r = 1; r < GridOperator.rows(); ++r)
        if (GridOperator.rowData(r) == kind) last = r;
    return last < 0 ? GridOperator.rows() : last + 1;
}

bool frmSchedule::IsExcludedUser(const std::string& id) const {
    for (int r = 1; r < GridOperator.rows() && r - 1 < lstIds.listCount(); ++r)
        if (GridOperator.rowData(r) == kExcludedRow && lstIds.list(r - 1) == id) return true;
    return false;
}

void frmSchedule::MarkRowKind(const std::string& id, RowKind kind, const std::string& text) {
    // Only a user's row turns into an excluded user's: a role of the same
    // id stays a role.
    int row = -1;
    for (int r = 1; r < GridOperator.rows() && r - 1 < lstIds.listCount(); ++r)
        if (GridOperator.rowData(r) != kRoleRow && lstIds.list(r - 1) == id) row = r;
    if (row < 0) return;
    GridOperator.setTextMatrix(row, 1, text);
    GridOperator.setRowData(row, kind);
}

void frmSchedule::MergeSelection(const frmSelect& picker) {
    const auto add = [this](RowKind kind, const std::string& id, const std::string& name) {
        const int row = FindInsertRow(kind);
        GridOperator.addItem(name + "\t" + KindText(kind), row);
        GridOperator.setRowData(row, kind);
        lstIds.addItem(id, row - 1);
    };
    const struct {
        const std::string& ids;
        const std::string& names;
        RowKind kind;
    } lists[] = {{picker.cGroupIDs, picker.cGroupNames, kRoleRow},
                 {picker.cUserIDs, picker.cUserNames, kUserRow},
                 {picker.cExUserIDs, picker.cExUserNames, kExcludedRow}};
    for (const auto& l : lists) {
        const std::vector<std::string> ids = SplitList(l.ids);
        const std::vector<std::string> names = SplitList(l.names);
        for (size_t i = 0; i < ids.size(); ++i) {
            const std::string& id = ids[i];
            const std::string name = i < names.size() ? names[i] : std::string();
            if (l.kind == kRoleRow) {
                if (!IdExists(id, kRoleRow)) add(kRoleRow, id, name);
            } else if (l.kind == kUserRow) {
                if (!IsExcludedUser(id) && !IdExists(id, kUserRow)) add(kUserRow, id, name);
            } else if (!IdExists(id, kExcludedRow)) {
                add(kExcludedRow, id, name);
            } else {
                MarkRowKind(id, kExcludedRow, KindText(kExcludedRow));
            }
        }
    }
}

// ---------------------------------------------------------------- removing and saving

void frmSchedule::cmdDel_Click() {
    if (defs::gGridMode) {
        if (GridOperator.rows() <= 1) return;
        if (GridOperator.rows() == 2) {
            // A flex grid keeps one row that is not fixed.
            GridOperator.setFixedRows(0);
            GridOperator.setRow(1);
        }
        const int row = GridOperator.row();
        if (row - 1 < lstIds.listCount()) lstIds.removeItem(row - 1);
        GridOperator.removeItem(row);
        if (GridOperator.rows() <= 1) {
            lstIds.setListIndex(-1);
            cmdDel.setEnabled(false);
        }
        SaveGridRecipients();
        return;
    }
    const int i = lstNames.listIndex();
    if (i < 0) return;
    lstNames.removeItem(i);
    lstIds.removeItem(i);
    if (lstNames.listCount() > 0) {
        const int next = i < lstNames.listCount() ? i : 0;
        lstNames.setListIndex(next);
        lstIds.setListIndex(next);
    } else {
        lstNames.setListIndex(-1);
        lstIds.setListIndex(-1);
        cmdDel.setEnabled(false);
    }
    SaveListRecipients();
}

void frmSchedule::SaveGridRecipients() {
    xml::Node object = TypeObject(true);
    std::vector<std::string> users, roles, excluded;
    for (int r = 1; r < GridOperator.rows() && r - 1 < lstIds.listCount(); ++r) {
        const std::string& id = lstIds.list(r - 1);
        switch (GridOperator.rowData(r)) {
            case kUserRow: users.push_back(id); break;
            case kRoleRow: roles.push_back(id); break;
            case kExcludedRow: excluded.push_back(id); break;
            default: break;
        }
    }
    object.setAttribute("ids", JoinList(users));
    object.setAttribute("GroupIDs", JoinList(roles));
    object.setAttribute("ExUserIDs", JoinList(excluded));
}

void frmSchedule::SaveListRecipients() { TypeObject(true).setAttribute("ids", JoinList(lstIds.items())); }

}  // namespace scheduleeditor
