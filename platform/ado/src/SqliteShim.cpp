#include <ado/SqliteShim.h>

#include "Text.h"

#include <com/Error.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <set>

namespace ado::sqlite {
namespace {

[[noreturn]] void fail(const std::string& what) { throw com::Error(com::Error::kDatabase, what, "ado.sqlite"); }

using com::LowerAscii;
using text::QuoteName;

// ---- tokens -----------------------------------------------------------------

enum class T { Space, Comment, String, Ident, Word, Number, Param, Punct, Raw };

struct Tok {
    T t;
    std::string s;   // String: the text inside; Ident: the name inside; others as written
};

using Toks = std::vector<Tok>;

bool wordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '@' || c == '#' || c == '$' || c >= 0x80; }
bool wordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '#' || c >= 0x80; }

Toks tokenize(std::string_view in) {
    Toks out;
    size_t i = 0;
    const size_t n = in.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (std::isspace(c)) {
            size_t b = i;
            while (i < n && std::isspace(static_cast<unsigned char>(in[i]))) ++i;
            out.push_back({T::Space, std::string(in.substr(b, i - b))});
        } else if (c == '-' && i + 1 < n && in[i + 1] == '-') {
            size_t b = i;
            while (i < n && in[i] != '\n') ++i;
            out.push_back({T::Comment, std::string(in.substr(b, i - b))});
        } else if (c == '/' && i + 1 < n && in[i + 1] == '*') {
            size_t e = in.find("*/", i + 2);
            if (e == std::string_view::npos) fail("Missing end comment mark '*/'.");
            out.push_back({T::Comment, std::string(in.substr(i, e + 2 - i))});
            i = e + 2;
        } else if (c == '\'' || ((c == 'N' || c == 'n') && i + 1 < n && in[i + 1] == '\'')) {
            std::string s;
            const size_t p = text::ReadQuoted(in, i + (c == '\'' ? 1 : 2), '\'', s);
            if (p == std::string_view::npos) fail("Unclosed quotation mark in the statement.");
            out.push_back({T::String, s});
            i = p;
        } else if (c == '[' || c == '"') {
            std::string s;
            const size_t p = text::ReadQuoted(in, i + 1, c == '[' ? ']' : '"', s);
            if (p == std::string_view::npos) fail("Unclosed quoted name in the statement.");
            out.push_back({T::Ident, s});
            i = p;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(in[i + 1])) &&
                                       (out.empty() || (out.back().t != T::Word && out.back().t != T::Ident)))) {
            size_t b = i;
            while (i < n && (std::isdigit(static_cast<unsigned char>(in[i])) || in[i] == '.')) ++i;
            if (i < n && (in[i] == 'e' || in[i] == 'E')) {
                size_t p = i + 1;
                if (p < n && (in[p] == '+' || in[p] == '-')) ++p;
                if (p < n && std::isdigit(static_cast<unsigned char>(in[p]))) {
                    i = p;
                    while (i < n && std::isdigit(static_cast<unsigned char>(in[i]))) ++i;
                }
            }
            out.push_back({T::Number, std::string(in.substr(b, i - b))});
        } else if (wordStart(c)) {
            size_t b = i;
            while (i < n && wordChar(static_cast<unsigned char>(in[i]))) ++i;
            out.push_back({T::Word, std::string(in.substr(b, i - b))});
        } else if (c == '?') {
            out.push_back({T::Param, "?"});
            ++i;
        } else {
            static const char* const kTwo[] = {"<=", ">=", "<>", "!=", "||", "!<", "!>"};
            std::string p(1, static_cast<char>(c));
            for (const char* two : kTwo)
                if (in.substr(i, 2) == two) p = two;
            out.push_back({T::Punct, p});
            i += p.size();
        }
    }
    return out;
}

bool significant(const Tok& t) { return t.t != T::Space && t.t != T::Comment; }
bool isWord(const Tok& t, std::string_view w) { return t.t == T::Word && LowerAscii(t.s) == w; }
bool isPunct(const Tok& t, std::string_view p) { return t.t == T::Punct && t.s == p; }
bool isName(const Tok& t) { return (t.t == T::Word && t.s[0] != '@') || t.t == T::Ident; }
bool nameIs(const Tok& t, std::string_view w) { return (t.t == T::Word || t.t == T::Ident) && LowerAscii(t.s) == w; }

std::vector<size_t> sigIndex(const Toks& toks) {
    std::vector<size_t> s;
    for (size_t i = 0; i < toks.size(); ++i)
        if (significant(toks[i])) s.push_back(i);
    return s;
}

// Index in `sig` of the token that closes the bracket opened at sig[k].
size_t matching(const Toks& toks, const std::vector<size_t>& sig, size_t k) {
    int depth = 0;
    for (size_t j = k; j < sig.size(); ++j) {
        const Tok& t = toks[sig[j]];
        if (isPunct(t, "(")) ++depth;
        if (isPunct(t, ")") && --depth == 0) return j;
    }
    fail("Incorrect syntax: a parenthesis is not closed.");
}

size_t matchingBack(const Toks& toks, const std::vector<size_t>& sig, size_t k) {
    int depth = 0;
    for (size_t j = k + 1; j-- > 0;) {
        const Tok& t = toks[sig[j]];
        if (isPunct(t, ")")) ++depth;
        if (isPunct(t, "(") && --depth == 0) return j;
    }
    fail("Incorrect syntax: a parenthesis is not opened.");
}

std::string emit(const Toks& toks, int* params = nullptr) {
    std::string out;
    for (const auto& t : toks) {
        switch (t.t) {
        case T::Comment: out += ' '; break;
        case T::String: {
            out += '\'';
            for (char c : t.s) {
                if (c == '\'') out += '\'';
                out += c;
            }
            out += '\'';
            break;
        }
        case T::Ident: out += QuoteName(t.s); break;
        case T::Param:
            if (params) ++*params;
            out += '?';
            break;
        default: out += t.s;
        }
    }
    return out;
}

// ---- batch splitting --------------------------------------------------------

const std::set<std::string> kStarters = {"select", "insert", "update", "delete", "set",   "declare",
                                         "use",    "create", "drop",   "alter",  "truncate"};

std::vector<Toks> split(const Toks& toks) {
    std::vector<Toks> out;
    Toks cur;
    std::string first;
    bool sawSelect = false, sawValues = false, sawSet = false;
    const Tok* prev = nullptr;
    int depth = 0;
    auto flush = [&] {
        bool any = std::any_of(cur.begin(), cur.end(), significant);
        if (any) out.push_back(std::move(cur));
        cur.clear();
        first.clear();
        sawSelect = sawValues = sawSet = false;
        prev = nullptr;
    };
    for (const auto& t : toks) {
        if (!significant(t)) {
            cur.push_back(t);
            continue;
        }
        if (isPunct(t, ";") && depth == 0) {
            flush();
            continue;
        }
        if (t.t == T::Word && depth == 0) {
            const std::string kw = LowerAscii(t.s);
            if (prev == nullptr) {
                first = kw;
            } else if (kStarters.count(kw) && !(prev && isPunct(*prev, "."))) {
                bool belongs = false;
                const std::string p = prev->t == T::Word ? LowerAscii(prev->s) : std::string();
                if (kw == "select")
                    belongs = p == "union" || p == "all" || p == "except" || p == "intersect" ||
                              ((first == "insert" || first == "with") && !sawSelect && !sawValues) ||
                              (first == "create" && p == "as");
                else if (kw == "set")
                    belongs = first == "update" && !sawSet;
                else if (kw == "delete" || kw == "update")
                    belongs = p == "on";
                else if (kw == "drop")
                    belongs = first == "alter";
                if (!belongs) {
                    flush();
                    first = kw;
                }
            }
            if (kw == "select") sawSelect = true;
            if (kw == "values") sawValues = true;
            if (kw == "set" && first == "update") sawSet = true;
        }
        if (isPunct(t, "(")) ++depth;
        if (isPunct(t, ")") && --depth < 0) fail("Incorrect syntax near ')'.");
        cur.push_back(t);
        prev = &cur.back();
    }
    if (depth != 0) fail("Incorrect syntax: a parenthesis is not closed.");
    flush();
    return out;
}

// ---- rewriting --------------------------------------------------------------

struct Context {
    std::string catalog;                 // current catalog, lower case
    std::set<std::string> tableVars;     // declared, lower case with '@'
    Statement* stmt = nullptr;
};

void addCatalog(Context& cx, const std::string& name) {
    auto& c = cx.stmt->catalogs;
    if (std::find(c.begin(), c.end(), name) == c.end()) c.push_back(name);
}

// Names: three-part names, dbo, table variables, master's catalog list,
// isnull and collation names.
Toks rewriteNames(const Toks& in, Context& cx) {
    Toks out;
    const std::vector<size_t> sig = sigIndex(in);
    auto at = [&](size_t k) -> const Tok* { return k < sig.size() ? &in[sig[k]] : nullptr; };
    size_t k = 0;
    size_t i = 0;   // next token of `in` to copy
    auto copyTo = [&](size_t end) {
        while (i < end) out.push_back(in[i++]);
    };
    while (k < sig.size()) {
        const Tok& t = in[sig[k]];
        const bool afterDot = k > 0 && isPunct(*at(k - 1), ".");
        if (t.t == T::Word && t.s[0] == '@' && t.s.size() > 1 && t.s[1] != '@') {
            const std::string var = LowerAscii(t.s);
            if (!cx.tableVars.count(var)) fail("Must declare the variable \"" + t.s + "\".");
            copyTo(sig[k]);
            out.push_back({T::Raw, std::string("temp.") + QuoteName(TableVariableName(var))});
            i = sig[k] + 1;
            ++k;
            continue;
        }
        if (isName(t) && !afterDot && at(k + 1) && isPunct(*at(k + 1), ".")) {
            // catalog..name or catalog.dbo.name
            size_t nameAt = 0;
            if (at(k + 2) && isPunct(*at(k + 2), ".") && at(k + 3) && isName(*at(k + 3)))
                nameAt = k + 3;
            else if (at(k + 2) && nameIs(*at(k + 2), "dbo") && at(k + 3) && isPunct(*at(k + 3), ".") && at(k + 4) &&
                     isName(*at(k + 4)))
                nameAt = k + 4;
            if (nameAt && !nameIs(t, "dbo")) {
                const std::string catalog = LowerAscii(t.s);
                const Tok& name = *at(nameAt);
                const bool call = at(nameAt + 1) && isPunct(*at(nameAt + 1), "(");
                copyTo(sig[k]);
                if (call) {
                    if (catalog != cx.catalog) addCatalog(cx, catalog);
                    out.push_back(name);
                } else if (catalog == "master" && nameIs(name, "sysdatabases")) {
                    cx.stmt->usesSysDatabases = true;
                    out.push_back({T::Raw, std::string("temp.") + QuoteName(kSysDatabasesTable)});
                } else {
                    if (catalog == cx.catalog) {
                        out.push_back({T::Word, "main"});
                    } else {
                        addCatalog(cx, catalog);
                        out.push_back({T::Ident, catalog});
                    }
                    out.push_back({T::Punct, "."});
                    out.push_back(name);
                }
                i = sig[nameAt] + 1;
                k = nameAt + 1;
                continue;
            }
            if (nameIs(t, "dbo") && at(k + 2) && isName(*at(k + 2))) {
                copyTo(sig[k]);
                i = sig[k + 2];
                k += 2;
                continue;
            }
        }
        if (isWord(t, "isnull") && at(k + 1) && isPunct(*at(k + 1), "(")) {
            copyTo(sig[k]);
            out.push_back({T::Word, "ifnull"});
            i = sig[k] + 1;
            ++k;
            continue;
        }
        if (isWord(t, "collate") && at(k + 1) && (at(k + 1)->t == T::Word || at(k + 1)->t == T::Ident)) {
            const std::string c = LowerAscii(at(k + 1)->s);
            std::string to;
            if (c.find("_ci") != std::string::npos) to = "NOCASE";
            if (c.find("_cs") != std::string::npos || c.find("_bin") != std::string::npos) to = "BINARY";
            if (!to.empty()) {
                copyTo(sig[k + 1]);
                out.push_back({T::Word, to});
                i = sig[k + 1] + 1;
                k += 2;
                continue;
            }
        }
        ++k;
    }
    copyTo(in.size());
    return out;
}

const std::set<std::string> kTextTypes = {"char", "varchar", "nchar", "nvarchar", "text", "ntext", "sysname"};

// A type written as tokens ("nvarchar", "[nvarchar](20)", "varchar(max)").
struct TypeSpec {
    std::string name;   // lower case
    std::string args;   // inside the parentheses, as written
    long length = 0;    // a text type's length, 0 for none or max
    size_t end = 0;     // sig index after the type
};

TypeSpec readType(const Toks& toks, const std::vector<size_t>& sig, size_t k) {
    TypeSpec ts;
    if (k >= sig.size() || !(toks[sig[k]].t == T::Word || toks[sig[k]].t == T::Ident))
        fail("Incorrect syntax: a type name is missing.");
    ts.name = LowerAscii(toks[sig[k]].s);
    ts.end = k + 1;
    if (ts.end < sig.size() && isPunct(toks[sig[ts.end]], "(")) {
        size_t close = matching(toks, sig, ts.end);
        for (size_t j = ts.end + 1; j < close; ++j) ts.args += toks[sig[j]].s;
        ts.end = close + 1;
    }
    if (kTextTypes.count(ts.name)) {
        if (ts.name == "sysname") ts.length = 128;
        else if (!ts.args.empty() && std::isdigit(static_cast<unsigned char>(ts.args[0])))
            ts.length = std::stol(ts.args);
        else if (ts.args.empty() && (ts.name == "char" || ts.name == "varchar" || ts.name == "nchar" ||
                                     ts.name == "nvarchar"))
            ts.length = 30;   // the length of a text type written without one in convert
    }
    return ts;
}

std::string typeText(const TypeSpec& ts) { return ts.args.empty() ? ts.name : ts.name + "(" + ts.args + ")"; }

Toks rewriteConvert(Toks toks) {
    for (size_t scan = 0;;) {
        const std::vector<size_t> sig = sigIndex(toks);
        size_t k = scan;
        while (k + 1 < sig.size() && !(isWord(toks[sig[k]], "convert") && isPunct(toks[sig[k + 1]], "("))) ++k;
        if (k + 1 >= sig.size()) return toks;
        const size_t close = matching(toks, sig, k + 1);
        std::vector<size_t> commas;
        int depth = 0;
        for (size_t j = k + 2; j < close; ++j) {
            const Tok& t = toks[sig[j]];
            if (isPunct(t, "(")) ++depth;
            if (isPunct(t, ")")) --depth;
            if (depth == 0 && isPunct(t, ",")) commas.push_back(j);
        }
        if (commas.empty() || commas.size() > 2) fail("convert takes a type, a value and an optional style.");
        TypeSpec ts = readType(toks, sig, k + 2);
        if (ts.end != commas[0]) fail("Incorrect syntax in the type of convert.");
        const size_t exprEnd = commas.size() == 2 ? commas[1] : close;
        if (commas.size() == 2) {
            const Tok& style = toks[sig[commas[1] + 1]];
            static const std::set<std::string> kStyles = {"0", "20", "21", "23", "120", "121", "126"};
            if (kTextTypes.count(ts.name) && (style.t != T::Number || !kStyles.count(style.s)))
                fail("convert style " + style.s + " is not supported.");
        }
        Toks expr(toks.begin() + static_cast<long>(sig[commas[0]] + 1), toks.begin() + static_cast<long>(sig[exprEnd]));
        Toks rep;
        const bool text = kTextTypes.count(ts.name) != 0;
        if (text && ts.length > 0) {
            rep = {{T::Word, "substr"}, {T::Punct, "("}, {T::Word, "cast"}, {T::Punct, "("}};
            rep.insert(rep.end(), expr.begin(), expr.end());
            Toks tail = {{T::Space, " "},  {T::Word, "as"},   {T::Space, " "},     {T::Word, "text"},
                         {T::Punct, ")"},  {T::Punct, ","},   {T::Number, "1"},    {T::Punct, ","},
                         {T::Number, std::to_string(ts.length)}, {T::Punct, ")"}};
            rep.insert(rep.end(), tail.begin(), tail.end());
        } else {
            rep = {{T::Word, "cast"}, {T::Punct, "("}};
            rep.insert(rep.end(), expr.begin(), expr.end());
            Toks tail = {{T::Space, " "}, {T::Word, "as"}, {T::Space, " "}, {T::Word, text ? "text" : typeText(ts)},
                         {T::Punct, ")"}};
            rep.insert(rep.end(), tail.begin(), tail.end());
        }
        const size_t from = sig[k], to = sig[close] + 1;
        toks.erase(toks.begin() + static_cast<long>(from), toks.begin() + static_cast<long>(to));
        toks.insert(toks.begin() + static_cast<long>(from), rep.begin(), rep.end());
        scan = k + 1;   // nested converts inside the value come next
    }
}

const std::set<std::string> kTextFunctions = {"ifnull", "coalesce", "substring", "substr", "left",  "right",
                                              "ltrim",  "rtrim",    "trim",      "upper",  "lower", "replace",
                                              "newid",  "char",     "nchar",     "space"};
const std::set<std::string> kNotOperands = {"and", "or",   "not",  "in",    "is",   "like", "select", "where",
                                            "on",  "when", "then", "else",  "case", "end",  "from",   "as",
                                            "by",  "between", "exists", "set", "values", "top", "distinct", "all"};

// '+' chains in which one operand is text become '||' chains.
Toks rewriteConcat(Toks toks) {
    const std::vector<size_t> sig = sigIndex(toks);
    auto tok = [&](size_t k) -> const Tok& { return toks[sig[k]]; };
    auto plus = [&](size_t k) { return k < sig.size() && isPunct(tok(k), "+"); };
    const size_t npos = static_cast<size_t>(-1);

    auto operandWord = [&](const Tok& t) {
        return t.t == T::Ident || t.t == T::Raw || (t.t == T::Word && !kNotOperands.count(LowerAscii(t.s)));
    };
    // [start, end] of the operand that ends at k, or npos.
    auto startBack = [&](size_t k) -> size_t {
        const Tok& t = tok(k);
        if (isPunct(t, ")")) {
            size_t m = matchingBack(toks, sig, k);
            if (m > 0 && operandWord(tok(m - 1))) return m - 1;
            return m;
        }
        if (operandWord(t)) {
            while (k >= 2 && isPunct(tok(k - 1), ".") && operandWord(tok(k - 2))) k -= 2;
            return k;
        }
        if (t.t == T::String || t.t == T::Number || t.t == T::Param) return k;
        return npos;
    };
    std::function<size_t(size_t)> endFwd = [&](size_t k) -> size_t {
        if (k >= sig.size()) return npos;
        const Tok& t = tok(k);
        if (isPunct(t, "(")) return matching(toks, sig, k);
        if (isWord(t, "case")) {
            int depth = 0;
            for (size_t j = k; j < sig.size(); ++j) {
                if (isWord(tok(j), "case")) ++depth;
                if (isWord(tok(j), "end") && --depth == 0) return j;
            }
            return npos;
        }
        if (operandWord(t)) {
            while (k + 2 < sig.size() && isPunct(tok(k + 1), ".") && operandWord(tok(k + 2))) k += 2;
            if (k + 1 < sig.size() && isPunct(tok(k + 1), "(")) return matching(toks, sig, k + 1);
            return k;
        }
        if (t.t == T::String || t.t == T::Number || t.t == T::Param) return k;
        if ((isPunct(t, "-") || isPunct(t, "+")) && k + 1 < sig.size()) return endFwd(k + 1);
        return npos;
    };
    auto isText = [&](size_t s, size_t e) {
        if (s == e) return tok(s).t == T::String;
        if (tok(s).t == T::Word && s + 1 <= e && isPunct(tok(s + 1), "(")) {
            const std::string f = LowerAscii(tok(s).s);
            if (kTextFunctions.count(f)) return true;
            if (f == "cast")
                for (size_t j = s + 2; j + 1 <= e; ++j)
                    if (isWord(tok(j), "as") && kTextTypes.count(LowerAscii(tok(j + 1).s))) return true;
        }
        if (isPunct(tok(s), "(") && s + 2 == e) return tok(s + 1).t == T::String;
        return false;
    };

    std::vector<bool> done(sig.size(), false);
    std::vector<size_t> toConcat;
    for (size_t k = 1; k < sig.size(); ++k) {
        if (!plus(k) || done[k]) continue;
        std::vector<size_t> pluses;
        bool text = false;
        // left
        size_t p = k;
        while (true) {
            size_t s = startBack(p - 1);
            if (s == npos) break;
            text = text || isText(s, p - 1);
            pluses.push_back(p);
            if (s >= 2 && plus(s - 1)) {
                p = s - 1;
                continue;
            }
            break;
        }
        if (pluses.empty()) continue;   // a unary plus
        // right
        p = k;
        while (true) {
            size_t e = endFwd(p + 1);
            if (e == npos) break;
            text = text || isText(p + 1, e);
            if (std::find(pluses.begin(), pluses.end(), p) == pluses.end()) pluses.push_back(p);
            if (plus(e + 1)) {
                p = e + 1;
                continue;
            }
            break;
        }
        for (size_t q : pluses) done[q] = true;
        if (text) toConcat.insert(toConcat.end(), pluses.begin(), pluses.end());
    }
    for (size_t q : toConcat) toks[sig[q]].s = "||";
    return toks;
}

// select top n ... -> select ... limit n
Toks rewriteTop(Toks toks) {
    for (;;) {
        const std::vector<size_t> sig = sigIndex(toks);
        size_t k = 0, topAt = 0;
        for (; k < sig.size(); ++k) {
            if (!isWord(toks[sig[k]], "select")) continue;
            size_t j = k + 1;
            if (j < sig.size() && (isWord(toks[sig[j]], "distinct") || isWord(toks[sig[j]], "all"))) ++j;
            if (j < sig.size() && isWord(toks[sig[j]], "top")) {
                topAt = j;
                break;
            }
        }
        if (k >= sig.size()) return toks;
        size_t countEnd;   // last sig index of the count
        Toks count;
        if (topAt + 1 < sig.size() && isPunct(toks[sig[topAt + 1]], "(")) {
            countEnd = matching(toks, sig, topAt + 1);
            count.assign(toks.begin() + static_cast<long>(sig[topAt + 1]), toks.begin() + static_cast<long>(sig[countEnd] + 1));
        } else if (topAt + 1 < sig.size() &&
                   (toks[sig[topAt + 1]].t == T::Number || toks[sig[topAt + 1]].t == T::Param)) {
            countEnd = topAt + 1;
            count.push_back(toks[sig[countEnd]]);
        } else {
            fail("Incorrect syntax near 'top'.");
        }
        if (countEnd + 1 < sig.size() && (isWord(toks[sig[countEnd + 1]], "percent") || isWord(toks[sig[countEnd + 1]], "with")))
            fail("top ... percent and top ... with ties are not supported.");
        // The end of this select: its closing parenthesis or the statement's end.
        int depth = 0;
        size_t end = sig.size();
        for (size_t j = countEnd + 1; j < sig.size(); ++j) {
            const Tok& t = toks[sig[j]];
            if (isPunct(t, "(")) ++depth;
            if (isPunct(t, ")") && --depth < 0) {
                end = j;
                break;
            }
            if (depth == 0 && (isWord(t, "union") || isWord(t, "except") || isWord(t, "intersect")))
                fail("top in a compound select is not supported.");
        }
        if (count.size() == 1 && count[0].t == T::Param) {
            // A parameter keeps its place among the markers only if it stays
            // where it was; limit comes later in the text.
            for (size_t j = countEnd + 1; j < end; ++j)
                if (toks[sig[j]].t == T::Param) fail("top with a parameter before other parameters is not supported.");
        }
        const size_t insertAt = sig[end - 1] + 1;   // after the select's last token
        Toks limit = {{T::Space, " "}, {T::Word, "limit"}, {T::Space, " "}};
        limit.insert(limit.end(), count.begin(), count.end());
        toks.insert(toks.begin() + static_cast<long>(insertAt), limit.begin(), limit.end());
        // Drop "top <count>" and the blank after it.
        size_t from = sig[topAt], to = sig[countEnd] + 1;
        if (to < toks.size() && toks[to].t == T::Space) ++to;
        toks.erase(toks.begin() + static_cast<long>(from), toks.begin() + static_cast<long>(to));
    }
}

const std::set<std::string> kSessionSettings = {
    "nocount",     "ansi_nulls", "ansi_warnings",           "ansi_padding", "ansi_null_dflt_on",
    "quoted_identifier", "dateformat", "xact_abort", "arithabort", "concat_null_yields_null",
    "language",    "textsize",   "datefirst",               "lock_timeout", "implicit_transactions",
    "transaction"};

std::string general(const Toks& toks, Context& cx) {
    Toks t = rewriteNames(toks, cx);
    t = rewriteConvert(std::move(t));
    t = rewriteConcat(std::move(t));
    t = rewriteTop(std::move(t));
    return std::string(com::TrimSpace(emit(t, &cx.stmt->parameters)));
}

// declare @t table ( columns )
std::vector<Statement> declareTable(const Toks& toks, const std::vector<size_t>& sig, Context& cx,
                                    std::vector<std::string>& tableVars) {
    const std::string var = LowerAscii(toks[sig[1]].s);
    if (sig.size() < 4 || !isPunct(toks[sig[3]], "(")) fail("Incorrect syntax in the declaration of " + var + ".");
    const size_t close = matching(toks, sig, 3);
    if (close + 1 != sig.size()) fail("Incorrect syntax after the declaration of " + var + ".");
    const std::string table = TableVariableName(var);

    std::vector<std::pair<size_t, size_t>> defs;   // sig ranges [b, e)
    int depth = 0;
    size_t b = 4;
    for (size_t j = 4; j < close; ++j) {
        const Tok& t = toks[sig[j]];
        if (isPunct(t, "(")) ++depth;
        if (isPunct(t, ")")) --depth;
        if (depth == 0 && isPunct(t, ",")) {
            defs.emplace_back(b, j);
            b = j + 1;
        }
    }
    defs.emplace_back(b, close);

    auto range = [&](size_t from, size_t to) {   // tokens of sig [from, to)
        if (from >= to) return Toks{};
        return Toks(toks.begin() + static_cast<long>(sig[from]), toks.begin() + static_cast<long>(sig[to - 1] + 1));
    };
    std::string body;
    for (const auto& [from, to] : defs) {
        if (from >= to) fail("Incorrect syntax in the columns of " + var + ".");
        if (!body.empty()) body += ", ";
        const Tok& first = toks[sig[from]];
        static const std::set<std::string> kTableConstraints = {"primary", "unique", "check", "constraint", "foreign"};
        if (first.t == T::Word && kTableConstraints.count(LowerAscii(first.s))) {
            body += general(range(from, to), cx);
            continue;
        }
        if (!isName(first)) fail("Incorrect syntax in the columns of " + var + ".");
        TypeSpec ts = readType(toks, sig, from + 1);
        if (ts.end > to) fail("Incorrect syntax in the columns of " + var + ".");
        const bool text = kTextTypes.count(ts.name) != 0;
        bool collate = false;
        for (size_t j = ts.end; j < to; ++j) collate = collate || isWord(toks[sig[j]], "collate");
        std::string col = QuoteName(first.s) + " " + typeText(ts);
        if (text && !collate) col += " COLLATE NOCASE";
        std::string rest = general(range(ts.end, to), cx);
        if (!rest.empty()) col += " " + rest;
        if (text && ts.length > 0)
            col += " CHECK(length(" + QuoteName(first.s) + ") <= " + std::to_string(ts.length) + ")";
        body += col;
    }
    cx.tableVars.insert(var);
    if (std::find(tableVars.begin(), tableVars.end(), table) == tableVars.end()) tableVars.push_back(table);
    Statement drop, create;
    drop.sql = "DROP TABLE IF EXISTS temp." + QuoteName(table);
    create.sql = "CREATE TEMP TABLE " + QuoteName(table) + " (" + body + ")";
    return {drop, create};
}

}  // namespace

std::string TableVariableName(std::string_view variable) {
    std::string v = LowerAscii(variable);
    if (!v.empty() && v[0] == '@') v.erase(0, 1);
    return "nq_tv_" + v;
}

Translation TranslateBatch(std::string_view tsql, std::string_view currentCatalog) {
    Translation tr;
    Context cx;
    cx.catalog = LowerAscii(currentCatalog);
    for (const Toks& toks : split(tokenize(tsql))) {
        const std::vector<size_t> sig = sigIndex(toks);
        const Tok& head = toks[sig[0]];
        Statement st;
        cx.stmt = &st;
        if (isWord(head, "set")) {
            if (sig.size() < 2 || !kSessionSettings.count(LowerAscii(toks[sig[1]].s)))
                fail("This statement is not supported: " + std::string(com::TrimSpace(emit(toks))));
            st.kind = Statement::Kind::Ignored;
            tr.statements.push_back(st);
        } else if (isWord(head, "use")) {
            if (sig.size() != 2 || !(toks[sig[1]].t == T::Word || toks[sig[1]].t == T::Ident))
                fail("Incorrect syntax near 'use'.");
            st.kind = Statement::Kind::Use;
            st.catalog = LowerAscii(toks[sig[1]].s);
            cx.catalog = st.catalog;
            tr.statements.push_back(st);
        } else if (isWord(head, "declare")) {
            if (sig.size() < 3 || toks[sig[1]].t != T::Word || toks[sig[1]].s[0] != '@' || !isWord(toks[sig[2]], "table"))
                fail("Declaring variables other than table variables is not supported.");
            for (auto& s : declareTable(toks, sig, cx, tr.tableVariables)) tr.statements.push_back(std::move(s));
        } else {
            st.sql = general(toks, cx);
            tr.statements.push_back(st);
        }
        cx.stmt = nullptr;
    }
    return tr;
}

}  // namespace ado::sqlite
