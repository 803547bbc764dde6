#include "Internal.h"

#include <cstdio>

namespace xml {

namespace detail {

namespace {

// One code point of UTF-8 from `s[i]`: its value, or `kBad` with the length
// of the longest start of a well-formed sequence found there (at least one
// byte), so that one U+FFFD stands for each broken sequence.
constexpr char32_t kBad = 0xFFFFFFFF;

struct Decoded {
    char32_t cp;
    size_t len;
};

Decoded DecodeAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) return {lead, 1};
    size_t need;
    char32_t cp;
    unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;        // no overlong form
        else if (lead == 0xED) hi = 0x9F;   // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;        // no overlong form
        else if (lead == 0xF4) hi = 0x8F;   // nothing above U+10FFFF
    } else {
        return {kBad, 1};
    }
    size_t k = i + 1;
    for (size_t n = 0; n < need; ++n, ++k) {
        const unsigned char first = n == 0 ? lo : 0x80, last = n == 0 ? hi : 0xBF;
        if (k >= s.size() || b(k) < first || b(k) > last) return {kBad, k - i};
        cp = (cp << 6) | (b(k) & 0x3F);
    }
    return {cp, k - i};
}

// Control characters other than tab and line breaks (C0, DEL, C1), and the
// two code points XML 1.0 never allows (surrogates cannot be decoded).
bool Unfit(char32_t cp) {
    if (cp < 0x20) return cp != '\t' && cp != '\n' && cp != '\r';
    if (cp >= 0x7F && cp <= 0x9F) return true;
    return cp == 0xFFFE || cp == 0xFFFF;
}

}  // namespace

std::optional<std::string> WhyUnstorable(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        if (d.cp == kBad) return "it is not valid UTF-8 at byte " + std::to_string(i + 1);
        if (Unfit(d.cp)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(d.cp));
            return "it holds the character " + std::string(code) + " at byte " + std::to_string(i + 1);
        }
        i += d.len;
    }
    return std::nullopt;
}

}  // namespace detail

// --- text helpers -------------------------------------------------------

std::string XPathLiteral(std::string_view value) {
    if (value.find('\'') == std::string_view::npos) return "'" + std::string(value) + "'";
    if (value.find('"') == std::string_view::npos) return "\"" + std::string(value) + "\"";
    // Both quotes: apostrophes go between quotation marks, the rest between
    // apostrophes.
    std::string out = "concat(";
    bool first = true;
    auto part = [&](const std::string& p) {
        if (!first) out += ", ";
        out += p;
        first = false;
    };
    size_t i = 0;
    while (i < value.size()) {
        size_t j = value.find('\'', i);
        if (j == i) {
            size_t k = value.find_first_not_of('\'', i);
            if (k == std::string_view::npos) k = value.size();
            part("\"" + std::string(value.substr(i, k - i)) + "\"");
            i = k;
        } else {
            if (j == std::string_view::npos) j = value.size();
            part("'" + std::string(value.substr(i, j - i)) + "'");
            i = j;
        }
    }
    return out + ")";
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Runs without anything to escape are copied whole: most values have none.
    auto plain = [](char ch) {
        return ch != '&' && ch != '<' && ch != '>' && ch != '"' && ch != '\'' && ch != '\t' && ch != '\n' &&
               ch != '\r';
    };
    for (size_t i = 0; i < text.size();) {
        size_t special = i;
        while (special < text.size() && plain(text[special])) ++special;
        out.append(text, i, special - i);
        if (special == text.size()) break;
        switch (text[special]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        default: out += "&#13;"; break;
        }
        i = special + 1;
    }
    return out;
}

std::string MendText(std::string_view text) {
    // Most texts are fit already: what comes before the first thing to mend
    // is copied whole.
    size_t fit = 0;
    while (fit < text.size()) {
        const auto c = static_cast<unsigned char>(text[fit]);
        if (c >= 0x20 && c < 0x7F) {
            ++fit;
            continue;
        }
        const detail::Decoded d = detail::DecodeAt(text, fit);
        if (d.cp == detail::kBad || detail::Unfit(d.cp)) break;
        fit += d.len;
    }
    std::string out(text.substr(0, fit));
    for (size_t i = fit; i < text.size();) {
        const detail::Decoded d = detail::DecodeAt(text, i);
        if (d.cp == detail::kBad) out += "\xEF\xBF\xBD";
        else if (!detail::Unfit(d.cp)) out.append(text, i, d.len);
        i += d.len;
    }
    return out;
}

}  // namespace xml
