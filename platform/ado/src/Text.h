#pragma once
// Text helpers the database layer's sources share.

#include <com/Text.h>

#include <string>
#include <string_view>

namespace ado::text {

// A name as an SQLite quoted identifier.
inline std::string QuoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The quoted run that starts at `pos`, just after its opening mark, and ends
// at `close`; a doubled closing mark stands for one inside. Appends the text
// inside to `out` and returns the position after the closing mark, or npos
// when the run is not closed.
inline size_t ReadQuoted(std::string_view text, size_t pos, char close, std::string& out) {
    while (pos < text.size()) {
        if (text[pos] == close) {
            if (pos + 1 < text.size() && text[pos + 1] == close) {
                out += close;
                pos += 2;
                continue;
            }
            return pos + 1;
        }
        out += text[pos++];
    }
    return std::string_view::npos;
}

}  // namespace ado::text
