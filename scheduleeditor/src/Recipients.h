#pragma once
// What the recipients' procedures of the editor share: the object sources
// known by name and comma lists.

#include <string>
#include <vector>

namespace scheduleeditor {

inline constexpr const char* kOperatorSource = "操作员";

// A source of business objects: how the reference client knows it, its
// name and code columns and its table in the account database. Any other
// source reads names as the operators' do.
struct ObjectSource {
    std::string source;
    short kind;
    std::string nameColumn;
    std::string codeColumn;
    std::string table;
};

inline const ObjectSource& ObjectSourceOf(const std::string& source) {
    static const ObjectSource known[] = {
        {"客户", 11, "cCusName", "cCusCode", "customer"},
        {"供应商", 12, "cVenName", "cVenCode", "vendor"},
        {"职员", 2, "cPersonName", "cPersonCode", "person"},
    };
    static const ObjectSource other{"", 0, "cUser_Name", "cUser_id", "ua_user"};
    for (const ObjectSource& s : known)
        if (s.source == source) return s;
    return other;
}

// A stored list split at commas; the empty list has no item.
inline std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

inline std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
    return out;
}

// A database name as a quoted identifier.
inline std::string QuotedName(const std::string& name) {
    std::string out = "[";
    for (char c : name) out += c == ']' ? std::string("]]") : std::string(1, c);
    return out + "]";
}

}  // namespace scheduleeditor
