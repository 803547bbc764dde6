// The task configuration service on the account database.
//
// Schedules are stored one row each in xqtaskconfig: the element itself in
// `content` (without its pending-operation marker), and the values other
// readers query (the grid's column sizes, the budget check's sourcekey, the
// scheduler's state) in their own columns. On delivery the columns win, so a
// row written by another tool with only the columns still reads right.

#include <suite/LanguageCode.h>
#include <suite/PrintFormatStore.h>
#include <suite/PrintContext.h>
#include <suite/TaskConfigService.h>

#include <ado/Ado.h>
#include <com/Error.h>
#include <com/Objects.h>
#include <com/Text.h>
#include <registry/Registry.h>
#include <xml/Dom.h>
#include <xml/Stream.h>

#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace suite {

namespace {

const char* const kSource = "TaskConfigService";

LoginContext& require(LoginContextPtr& login) {
    if (!login) throw com::Error(com::Error::kObjectRequired, "no login given", kSource);
    return *login;
}

// A column's text as a document can hold it: a row written by another tool
// may hold anything, and one bad row must not spoil the document.
std::string text(ado::Recordset& rs, const char* column) {
    return xml::MendText(rs.field(column).value().textOrEmpty());
}

std::optional<std::string> optionalText(ado::Recordset& rs, const char* column) {
    com::Variant v = rs.field(column).value();
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return xml::MendText(v.toText());
}

const char* const kScheduleColumns =
    "select name, sourcekey, state, creator, description, account, [year], dbname, content "
    "from xqtaskconfig";

// The columns whose values win over the stored element's attributes.
constexpr std::pair<const char*, const char*> kColumnAttributes[] = {
    {"name", "name"},       {"sourcekey", "source"},       {"state", "state"},
    {"creator", "creator"}, {"description", "description"}, {"account", "account"},
    {"year", "year"},       {"dbname", "dbname"},
};
constexpr size_t kColumnCount = std::size(kColumnAttributes);

struct StoredRow {
    std::string content;
    std::array<std::optional<std::string>, kColumnCount> columns;
};

// A stored content checked against a strict part of XML: elements with
// plain names (no prefix, no namespace declaration), quoted attributes,
// text and character references, nothing else. A content that passes
// parses as XML (the text is mended already: only characters XML holds)
// and its outermost start tag is taken apart; any other goes the slow way.
class StrictElement {
public:
    struct Attribute {
        std::string_view name;
        std::string_view quoted;   // the value with its quotes, as written
    };

    explicit StrictElement(std::string_view text) : s_(text) { ok_ = element(true) && i_ == s_.size(); }

    bool ok() const { return ok_; }
    std::string_view name() const { return rootName_; }
    const std::vector<Attribute>& attributes() const { return attributes_; }
    // What follows the outermost start tag's attributes: "/>" or ">..."
    std::string_view rest() const { return s_.substr(restAt_); }

private:
    static bool nameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool nameChar(char c) { return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
    void spaces() {
        while (i_ < s_.size() && space(s_[i_])) ++i_;
    }

    bool name(std::string_view& out) {
        const size_t from = i_;
        if (i_ >= s_.size() || !nameStart(s_[i_])) return false;
        while (i_ < s_.size() && nameChar(s_[i_])) ++i_;
        out = s_.substr(from, i_ - from);
        return out.substr(0, 3) != "xml" && out.substr(0, 3) != "XML";
    }

    // A reference after its "&": a predefined entity or a character XML holds.
    bool reference() {
        const size_t semi = s_.find(';', i_);
        if (semi == std::string_view::npos || semi - i_ > 10) return false;
        const std::string_view ref = s_.substr(i_, semi - i_);
        i_ = semi + 1;
        if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return true;
        if (ref.size() < 2 || ref[0] != '#') return false;
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        if (digits.empty()) return false;
        unsigned long cp = 0;
        for (char c : digits) {
            int v = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) return false;
            cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(v);
            if (cp > 0x10FFFF) return false;
        }
        return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
               cp >= 0x10000;
    }

    bool element(bool outermost) {
        // As deep as the parser goes by default, and no deeper than the stack.
        if (!at('<') || ++depth_ > 256) return false;
        ++i_;
        std::string_view tag;
        if (!name(tag)) return false;
        std::vector<std::string_view> seen;
        for (;;) {
            const size_t before = i_;
            spaces();
            if (at('/') || at('>')) break;
            if (i_ == before) return false;   // attributes are separated by blanks
            std::string_view attr;
            if (!name(attr) || attr == "xmlns") return false;
            for (std::string_view other : seen)
                if (other == attr) return false;
            seen.push_back(attr);
            spaces();
            if (!at('=')) return false;
            ++i_;
            spaces();
            if (!at('"') && !at('\'')) return false;
            const char quote = s_[i_];
            const size_t from = i_++;
            while (i_ < s_.size() && s_[i_] != quote) {
                if (s_[i_] == '<') return false;
                if (s_[i_++] == '&' && !reference()) return false;
            }
            if (i_ >= s_.size()) return false;
            ++i_;
            if (outermost) attributes_.push_back({attr, s_.substr(from, i_ - from)});
        }
        if (outermost) {
            rootName_ = tag;
            restAt_ = i_;
        }
        if (at('/')) {
            ++i_;
            if (!at('>')) return false;
            ++i_;
            --depth_;
            return true;
        }
        ++i_;   // '>'
        for (;;) {
            if (i_ >= s_.size()) return false;
            const char c = s_[i_];
            if (c == '<') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                    i_ += 2;
                    std::string_view end;
                    if (!name(end) || end != tag) return false;
                    spaces();
                    if (!at('>')) return false;
                    ++i_;
                    --depth_;
                    return true;
                }
                if (!element(false)) return false;
            } else if (c == '&') {
                ++i_;
                if (!reference()) return false;
            } else if (c == '>' && i_ >= 2 && s_[i_ - 1] == ']' && s_[i_ - 2] == ']') {
                return false;   // "]]>" may not stand in text
            } else {
                ++i_;
            }
        }
    }

    std::string_view s_;
    size_t i_ = 0;
    int depth_ = 0;
    bool ok_ = false;
    std::string_view rootName_;
    std::vector<Attribute> attributes_;
    size_t restAt_ = 0;
};

void AppendAttribute(std::string& out, std::string_view name, const std::string& value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += xml::XmlEscape(value);
    out += '"';
}

// One row's element through the XML layer: what a content parsed alone
// gives (an empty element when it is no AlertSchedule), the columns and the
// marker set on it.
std::string ElementThroughTheDocument(const StoredRow& row) {
    xml::Document doc;
    xml::Node el;
    if (!row.content.empty()) {
        xml::Document stored;
        if (stored.loadXML(row.content) && stored.documentElement().nodeName() == "AlertSchedule")
            el = stored.documentElement();
    }
    if (!el) el = doc.createElement("AlertSchedule");
    for (size_t c = 0; c < kColumnCount; ++c)
        if (const auto& v = row.columns[c]) el.setAttribute(kColumnAttributes[c].second, *v);
    el.setAttribute("operate", "NONE");
    return el.xml();
}

// The same element written as text, for a content of the strict kind:
// the columns replace their attributes where they stand, the others follow
// in column order, the marker last, as setting them in the document does.
bool AppendElement(std::string& out, const StoredRow& row) {
    const StrictElement stored(row.content);
    if (!stored.ok() || stored.name() != "AlertSchedule") return false;
    auto column = [&](std::string_view attribute) -> const std::optional<std::string>* {
        for (size_t c = 0; c < kColumnCount; ++c)
            if (attribute == kColumnAttributes[c].second) return &row.columns[c];
        return nullptr;
    };
    std::array<bool, kColumnCount> written{};
    bool operate = false;
    out += "<AlertSchedule";
    for (const StrictElement::Attribute& a : stored.attributes()) {
        if (a.name == "operate") {
            AppendAttribute(out, a.name, "NONE");
            operate = true;
        } else if (const auto* value = column(a.name); value && *value) {
            AppendAttribute(out, a.name, **value);
            written[static_cast<size_t>(value - row.columns.data())] = true;
        } else {
            out += ' ';
            out += a.name;
            out += '=';
            out += a.quoted;
        }
    }
    for (size_t c = 0; c < kColumnCount; ++c)
        if (row.columns[c] && !written[c]) AppendAttribute(out, kColumnAttributes[c].second, *row.columns[c]);
    if (!operate) AppendAttribute(out, "operate", "NONE");
    out += stored.rest();
    return true;
}

// Turns the rows of kScheduleColumns into a schedule document, every
// schedule marked as stored and unchanged; a Communication element last
// when an SMS server is given. Written as text: a content parsed into a
// document of its own per row made thousands of schedules slow; only a
// content of another kind still goes through the XML layer.
std::string ScheduleDocument(ado::Recordset& rs, const std::string& smsServer = {}) {
    std::string out = "<?xml version=\"1.0\"?><AlertConfig>";
    bool any = false;
    for (; !rs.eof(); rs.moveNext()) {
        StoredRow row{text(rs, "content"), {}};
        for (size_t c = 0; c < kColumnCount; ++c) row.columns[c] = optionalText(rs, kColumnAttributes[c].first);
        if (!AppendElement(out, row)) out += ElementThroughTheDocument(row);
        any = true;
    }
    if (!smsServer.empty()) {
        out += "<Communication><Sms";
        AppendAttribute(out, "server", xml::MendText(smsServer));
        out += "/></Communication>";
        any = true;
    }
    if (!any) return "<?xml version=\"1.0\"?><AlertConfig/>";
    return out + "</AlertConfig>";
}

// What one schedule element stores.
struct Row {
    std::string name, source, state, creator, description, account, year, dbname, content;
};

// A schedule without its own account, year or database belongs to the
// login's.
void FillFromLogin(Row& r, LoginContext& login) {
    if (r.account.empty()) r.account = login.cAcc_Id();
    if (r.year.empty()) r.year = std::to_string(login.cIYear());
    if (r.dbname.empty()) login.GetAccInfo(LoginContext::kAccountDatabaseName, r.dbname);
}

// A schedule that the save applies, in document order.
struct Marked {
    std::string op;
    Row row;   // as the element holds it, FillFromLogin not applied
};

bool IsMarker(std::string_view op) { return op == "DELETE" || op == "UPDATE" || op == "ADD"; }

// The schedules a save applies, read from the document's text without
// building its tree: most schedules of a large document are unchanged, and
// a tree of them took as long as the rest of the save. Nothing when the
// text does not parse, with why in `error`.
std::optional<std::vector<Marked>> MarkedOf(const std::string& text, xml::ParseError& error) {
    std::vector<Marked> marked;
    const bool parsed = xml::ReadElements(text, "AlertSchedule", [&](const xml::StreamElement& el) {
        auto v = el.getAttributes({"operate", "name", "source", "state", "creator", "description", "account", "year",
                                   "dbname"});
        if (!v[0] || !IsMarker(*v[0])) return;
        auto at = [&](size_t i) { return std::move(v[i]).value_or(std::string()); };
        marked.push_back({at(0), {at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), el.xml("operate")}});
    }, error);
    if (!parsed) return std::nullopt;
    return marked;
}

// A change that cannot be applied; the save then stores nothing. It names
// the reason by resource key, so that each console says it in its language.
struct Refusal {
    const char* key;
    std::vector<std::string> values;
};

long CountOf(ado::Connection& conn, const std::string& sql, const ado::Params& params) {
    ado::Recordset rs = conn.execute(sql, params);
    long n = rs.eof() ? 0 : rs.field(0L).value().toLong();
    rs.close();
    return n;
}

// What the table holds under a schedule's name, compared without case as the
// column does: nothing, the schedule exactly as given (case included), or
// another.
enum class Stored { None, AsGiven, Other };

Stored StoredUnder(ado::Connection& conn, const Row& r) {
    ado::Recordset rs = conn.execute(std::string(kScheduleColumns) + " where name = ?", {r.name});
    if (rs.eof()) return Stored::None;
    const std::string given[] = {r.name,    r.source, r.state,  r.creator, r.description,
                                 r.account, r.year,   r.dbname, r.content};
    for (long i = 0; i < rs.fieldCount(); ++i)
        if (rs.field(i).value().textOrEmpty() != given[i]) return Stored::Other;
    return Stored::AsGiven;
}

// Stores a schedule that the table does not hold. Names are unique over the
// whole table: the scheduler and the log know a schedule by its name alone.
// A row that held the schedule exactly as given before this save is this add
// done already: a save sent again because the reply to its commit was lost.
void Insert(ado::Connection& conn, const Row& r, std::set<std::string>& added) {
    const std::string key = com::LowerAscii(r.name);
    if (const Stored stored = StoredUnder(conn, r); stored != Stored::None) {
        if (!added.count(key) && stored == Stored::AsGiven) return;
        throw Refusal{refusal::kNameStored, {r.name}};
    }
    if (CountOf(conn, "select count(*) from xqtasksource where KeyName = ?", {r.source}) == 0)
        throw Refusal{refusal::kSourceMissing, {r.name, r.source}};
    conn.execute(
        "insert into xqtaskconfig (name, sourcekey, state, creator, description, account, [year], "
        "dbname, content) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {r.name, r.source, r.state, r.creator, r.description, r.account, r.year, r.dbname, r.content});
    added.insert(key);
}

void ApplyChanges(ado::Connection& conn, const std::vector<Marked>& marked, LoginContext& login) {
    const std::string account = login.cAcc_Id();
    std::set<std::string> added;  // names this save stored, without case
    for (const Marked& m : marked)
        if (m.row.name.empty()) throw Refusal{refusal::kNoName, {m.op}};
    auto each = [&](const char* op, auto apply) {
        for (const Marked& m : marked)
            if (m.op == op) apply(m.row);
    };

    // Stored schedules are those of the login's account: a change never
    // reaches a schedule the login was not given. Another console may have
    // removed one already; its delete is then done, and its update stores
    // the schedule again as this user left it.
    const std::string kStored = " from xqtaskconfig where name = ? and account = ?";
    each("DELETE", [&](const Row& r) { conn.execute("delete" + kStored, {r.name, account}); });
    each("UPDATE", [&](Row r) {
        FillFromLogin(r, login);
        long affected = 0;
        conn.execute(
            "update xqtaskconfig set sourcekey = ?, state = ?, creator = ?, description = ?, "
            "account = ?, [year] = ?, dbname = ?, content = ? where name = ? and account = ?",
            {r.source, r.state, r.creator, r.description, r.account, r.year, r.dbname, r.content, r.name,
             account},
            ado::CursorType::ForwardOnly, &affected);
        if (affected < 1) Insert(conn, r, added);
    });
    each("ADD", [&](Row r) {
        FillFromLogin(r, login);
        Insert(conn, r, added);
    });
}

}  // namespace

void DatabaseTaskConfigService::GetSourceXml(LoginContextPtr& login, std::string& xml) {
    LoginContext& l = require(login);
    const std::string language = NormalizeLanguageCode(l.LanguageRegion());
    ado::Connection conn;
    conn.open(l.ZrDbName());

    // Notification object types by source key (keys compare without case, as
    // the database does).
    struct ObjectType {
        std::string type, typeName, source, filter, sql, sqlGroup;
    };
    std::map<std::string, std::vector<ObjectType>> types;
    {
        ado::Recordset rs = conn.execute(
            "select sourcekey, type, typename, source, filter, sql, sqlGroup from xqtasknotify "
            "where localeid = ? order by sourcekey, iorder",
            {language});
        for (; !rs.eof(); rs.moveNext())
            types[com::LowerAscii(text(rs, "sourcekey"))].push_back({text(rs, "type"), text(rs, "typename"),
                                                           text(rs, "source"), text(rs, "filter"),
                                                           text(rs, "sql"), text(rs, "sqlGroup")});
        rs.close();
    }

    // Written as text: thousands of sources, every value mended (text()) and
    // escaped for an attribute, which parses to what the XML layer builds.
    std::string out = "<?xml version=\"1.0\"?><AlertSources>";
    ado::Recordset rs = conn.execute(
        "select KeyName, ShowName, description, subid, type, dll, cauthid, factoryclassid "
        "from xqtasksource where localeid = ? order by iorder",
        {language});
    for (; !rs.eof(); rs.moveNext()) {
        const std::string key = text(rs, "KeyName");
        out += "<Alert";
        AppendAttribute(out, "name", key);
        AppendAttribute(out, "type", text(rs, "type"));
        AppendAttribute(out, "cauthid", text(rs, "cauthid"));
        AppendAttribute(out, "dll", text(rs, "dll"));
        AppendAttribute(out, "factoryclassid", text(rs, "factoryclassid"));
        AppendAttribute(out, "showname", text(rs, "ShowName"));
        AppendAttribute(out, "description", text(rs, "description"));
        AppendAttribute(out, "subid", text(rs, "subid"));
        const auto found = types.find(com::LowerAscii(key));
        if (found == types.end() || found->second.empty()) {
            out += "><Notify/></Alert>";
            continue;
        }
        out += "><Notify>";
        long index = 0;
        for (const ObjectType& t : found->second) {
            out += "<Object";
            AppendAttribute(out, "index", std::to_string(index++));
            AppendAttribute(out, "type", t.type);
            AppendAttribute(out, "typename", t.typeName);
            AppendAttribute(out, "source", t.source);
            AppendAttribute(out, "filter", t.filter);
            AppendAttribute(out, "sql", t.sql);
            AppendAttribute(out, "sqlGroup", t.sqlGroup);
            out += "/>";
        }
        out += "</Notify></Alert>";
    }
    rs.close();
    conn.close();
    out += "</AlertSources>";
    xml = std::move(out);
}

void DatabaseTaskConfigService::GetConfigXml(LoginContextPtr& login, std::string& xml) {
    LoginContext& l = require(login);
    ado::Connection conn;
    conn.open(l.ZrDbName());
    // Every year of the account: the editor gives a new schedule the
    // account's begin year, not the login year, and it must come back.
    ado::Recordset rs = conn.execute(std::string(kScheduleColumns) + " where account = ? order by name",
                                     {l.cAcc_Id()});
    xml = ScheduleDocument(rs, registry::ReadString(registry::Root::LocalMachine, kSmsServerKey, "SmsServer")
                                   .value_or(std::string()));
    rs.close();
    conn.close();
}

void DatabaseTaskConfigService::GetConnectionSchedules(std::string& connstring, std::string& schedules) {
    xml::Document request;
    if (!request.loadXML(connstring))
        throw com::Error(com::Error::kGeneric,
                         "the connection request does not parse: " + request.parseError().reason, kSource);
    xml::Node root = request.documentElement();
    if (root.nodeName() != "Connstring")
        throw com::Error(com::Error::kGeneric, "the connection request is no <Connstring>", kSource);
    std::string connection = root.text();
    if (connection.empty())
        throw com::Error(com::Error::kGeneric, "the connection request names no connection", kSource);

    ado::Connection conn;
    conn.open(connection);
    ado::Recordset rs = conn.execute(std::string(kScheduleColumns) + " order by name");
    schedules = ScheduleDocument(rs);
    rs.close();
    conn.close();
}

void DatabaseTaskConfigService::SaveConfigXml(std::string& xml, LoginContextPtr& login, bool& ok) {
    ok = false;
    refusalKey_.clear();
    refusalValues_.clear();
    LoginContext& l = require(login);
    xml::ParseError error;
    const std::optional<std::vector<Marked>> marked = MarkedOf(xml, error);
    if (!marked) {
        refusalKey_ = refusal::kNotParsed;
        refusalValues_ = {error.reason};
        return;
    }

    ado::Connection conn;
    conn.open(l.ZrDbName());
    conn.begin();
    try {
        ApplyChanges(conn, *marked, l);
        conn.commit();
        ok = true;
    } catch (const Refusal& r) {
        conn.rollback();
        refusalKey_ = r.key;
        refusalValues_ = r.values;
    } catch (const com::Error& e) {
        // A change the database refuses (a constraint, a value too long) is a
        // refused save, not a failure of the service. A commit whose reply
        // was lost has closed the transaction: nothing is left to roll back,
        // and the save, as far as this service knows, failed.
        if (conn.inTransaction()) conn.rollback();
        refusalKey_ = refusal::kDatabase;
        refusalValues_ = {e.description()};
    }
    conn.close();
}

void DatabaseTaskConfigService::GetSaveRefusal(std::string& resourceKey, std::vector<std::string>& values) {
    resourceKey = refusalKey_;
    values = refusalValues_;
}

void RegisterTaskConfigServices() {
    com::RegisterFactory(kTaskConfigServiceProgId, [] { return std::make_shared<DatabaseTaskConfigService>(); });
    com::RegisterFactory(kPrintFormatStoreProgId, [] { return std::make_shared<StandardPrintFormatStore>(); });
    com::RegisterFactory(kPrintContextProgId, [] { return std::make_shared<StandardPrintContext>(); });
}

}  // namespace suite
