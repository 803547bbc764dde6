// The display line of an alert's result document and its text lookups.

#include <console/AlertResult.h>
#include <console/defs.h>

#include "Text.h"

#include <xml/Dom.h>

#include <stdexcept>

namespace defs {

namespace {

constexpr const char* kTokenStart = "{resid:";
constexpr std::string::size_type kTokenStartLength = 7;
constexpr const char* kGap = "   ";

// A text that brings back its own token would otherwise be expanded without
// end (or, brought back twice, double on every round).
constexpr int kMaxTokenRounds = 1000;
constexpr std::string::size_type kMaxResolvedLength = 1 << 20;

// Every occurrence of `what` in `s` replaced by `with`, left to right; a
// replacement is not searched again.
std::string ReplaceAll(const std::string& s, const std::string& what, const std::string& with) {
    std::string out;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = s.find(what, from);
        if (at == std::string::npos) break;
        out.append(s, from, at - from);
        out += with;
        from = at + what.size();
    }
    out.append(s, from, std::string::npos);
    return out;
}

// Keyed form: the parameters sit in gResArgs by their `index`, whatever
// their order in the document.
std::string ResolveKeyed(const xml::Node& logres, const std::string& resid) {
    const std::size_t n = logres.selectNodes("respara").size();
    if (n == 0) {
        SetNoResArgs();
    } else {
        std::vector<std::string> params(n);
        for (std::size_t i = 1; i <= n; ++i)
            params[i - 1] =
                GetNodeText(logres, "respara[@index=" + xml::XPathLiteral(std::to_string(i - 1)) + "]/@value");
        SetResArgs(params);
    }
    return GetResText(resid);
}

// Token form: each "{resid:key<TAB>p1<TAB>p2}" is replaced by the key's
// text, and the result searched again from its start, so that tokens a text
// brings in are resolved too. Throws when a token is unclosed or its key
// has no text.
std::string ResolveTokens(std::string t) {
    int rounds = 0;
    for (auto pos = t.find(kTokenStart); pos != std::string::npos; pos = t.find(kTokenStart)) {
        if (++rounds > kMaxTokenRounds || t.size() > kMaxResolvedLength)
            throw std::runtime_error("resource tokens expand without end");
        const auto end = t.find('}', pos);
        if (end == std::string::npos) throw std::runtime_error("resource token without its closing brace");
        const std::string token = t.substr(pos, end - pos + 1);

        std::vector<std::string> parts = text::Split(token, '\t');
        parts.back().pop_back();   // the closing brace
        if (parts.size() > 1)
            SetResArgs(std::vector<std::string>(parts.begin() + 1, parts.end()));
        else
            SetNoResArgs();
        const std::string key = parts.front().substr(kTokenStartLength);

        std::string text;
        if (!ResStrings().GetString(key, gResArgs, text))
            throw std::runtime_error("no resource text for " + key);
        t = ReplaceAll(t, token, text);
    }
    return t;
}

bool IsTokenForm(const std::string& resid) { return resid.find(kTokenStart) != std::string::npos; }

// A channel's block: a keyed text and a description stand apart from the
// block before them, a token text follows it directly.
std::string ChannelBlock(const xml::Node& channel) {
    if (channel.isNull()) return {};
    const xml::Node logres = channel.selectSingleNode("logres");
    if (!logres.isNull()) {
        const std::string resid = GetNodeText(logres, "@resid");
        if (IsTokenForm(resid)) return ResolveTokens(resid);
        return kGap + ResolveKeyed(logres, resid);
    }
    const std::string description = GetNodeText(channel, "@description");
    if (description.empty()) return {};
    return kGap + description;
}

}  // namespace

std::string GetResText(const std::string& key) {
    try {
        std::string text;
        if (!ResStrings().GetString(key, gResArgs, text)) return key;
        return text;
    } catch (const std::exception&) {
        return key;
    }
}

std::string FormatLogContent(const std::string& content) {
    try {
        xml::Document doc;
        if (!doc.loadXML(content)) return content;
        const xml::Node alert = doc.selectSingleNode("/alert");
        if (alert.isNull()) return content;
        const xml::Node mail = doc.selectSingleNode("/alert/mail");
        const xml::Node sms = doc.selectSingleNode("/alert/sms");
        const xml::Node infocenter = doc.selectSingleNode("/alert/infocenter");

        std::string line = GetNodeText(alert, "@name") + "(" + GetNodeText(alert, "@success") + ") ";

        const xml::Node logres = alert.selectSingleNode("logres");
        if (!logres.isNull()) {
            const std::string resid = GetNodeText(logres, "@resid");
            line += IsTokenForm(resid) ? ResolveTokens(resid) : ResolveKeyed(logres, resid);
        } else {
            line += GetNodeText(alert, "@description");
        }
        line += kGap;
        line += ChannelBlock(mail);
        line += kGap;
        line += ChannelBlock(sms);
        line += kGap;
        line += ChannelBlock(infocenter);
        return line;
    } catch (const std::exception&) {
        return content;
    }
}

}  // namespace defs
