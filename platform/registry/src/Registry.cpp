#include <registry/Registry.h>

#include <com/Text.h>
#include <nqsys/Sys.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace registry {

const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000u});
const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002u});

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRootNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT"};

// Names fold ASCII letters only: the platform's other case rules concern
// scripts our names do not use, and Chinese has no case.
using com::FoldAscii;

int compareNames(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(FoldAscii(a[i]));
        auto y = static_cast<unsigned char>(FoldAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool sameName(std::string_view a, std::string_view b) { return com::SameAscii(a, b); }

struct Node {
    std::string name;
    std::vector<Value> values;   // in the order written
    std::vector<Node> children;  // in name order, without case

    std::vector<Node>::iterator lower(std::string_view n) {
        return std::lower_bound(children.begin(), children.end(), n,
                                [](const Node& c, std::string_view k) { return compareNames(c.name, k) < 0; });
    }
    Node* child(std::string_view n) {
        auto it = lower(n);
        return it != children.end() && sameName(it->name, n) ? &*it : nullptr;
    }
    Node& childOrAdd(std::string_view n) {
        auto it = lower(n);
        if (it != children.end() && sameName(it->name, n)) return *it;
        Node fresh;
        fresh.name = std::string(n);
        return *children.insert(it, std::move(fresh));
    }
    Value* value(std::string_view n) {
        for (auto& v : values)
            if (sameName(v.name, n)) return &v;
        return nullptr;
    }
    // Replaces the value's data and type; keeps its place and first-written name.
    void set(Value v) {
        if (Value* old = value(v.name)) {
            v.name = old->name;
            *old = std::move(v);
        } else {
            values.push_back(std::move(v));
        }
    }
};

struct Tree {
    Node roots[2];
    Node& root(Root r) { return roots[r == Root::LocalMachine ? 0 : 1]; }
};

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

Node* find(Node& root, const std::vector<std::string>& parts) {
    Node* n = &root;
    for (const auto& p : parts) {
        n = n->child(p);
        if (!n) return nullptr;
    }
    return n;
}

// --- the file format -------------------------------------------------

[[noreturn]] void failLine(const fs::path& file, size_t line, const std::string& what) {
    throw com::Error(kBadRegistryFile,
                     "registry file '" + file.string() + "', line " + std::to_string(line) + ": " + what,
                     "registry");
}

bool validUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || (len == 2 && c < 0xC2) || c > 0xF4 || i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

class Parser {
public:
    Parser(std::string_view text, const fs::path& file) : text_(text), file_(file) {}

    Tree parse() {
        if (text_.size() >= 2 && ((text_[0] == '\xFF' && text_[1] == '\xFE') ||
                                  (text_[0] == '\xFE' && text_[1] == '\xFF')))
            failLine(file_, 1, "the file is UTF-16, not UTF-8");
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
        Tree tree;
        bool header = false;
        Node* current = nullptr;
        size_t lineNo = 0;
        size_t pos = 0;
        while (pos < text_.size()) {
            size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view raw = text_.substr(pos, end - pos);
            pos = end + 1;
            ++lineNo;
            line_ = lineNo;
            if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
            if (!validUtf8(raw)) fail("invalid UTF-8");
            std::string_view line = trim(raw);
            if (line.empty()) continue;
            if (!header) {
                if (line != kHeader) fail("expected the header \"" + std::string(kHeader) + "\"");
                header = true;
                continue;
            }
            if (line.front() == ';') continue;
            if (line.front() == '[') {
                current = &section(tree, line);
                continue;
            }
            if (!current) fail("value outside a key section");
            current->set(valueLine(line));
        }
        if (!header) {
            line_ = std::max<size_t>(lineNo, 1);
            fail("missing the header \"" + std::string(kHeader) + "\"");
        }
        return tree;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { failLine(file_, line_, what); }

    Node& section(Tree& tree, std::string_view line) {
        if (line.back() != ']') fail("key name without closing ']'");
        std::string_view inner = line.substr(1, line.size() - 2);
        if (!inner.empty() && inner.front() == '-') fail("key deletions do not belong in the registry file");
        size_t slash = inner.find('\\');
        std::string_view rootName = inner.substr(0, slash);
        Node* node = nullptr;
        if (sameName(rootName, kRootNames[0])) node = &tree.root(Root::LocalMachine);
        else if (sameName(rootName, kRootNames[1])) node = &tree.root(Root::ClassesRoot);
        else fail("unknown root key '" + std::string(rootName) + "'");
        if (slash == std::string_view::npos) return *node;
        std::string_view rest = inner.substr(slash + 1);
        size_t start = 0;
        // The tree is built, copied, written and freed by recursion, so the
        // depth is bounded before anything is built.
        if (std::count(rest.begin(), rest.end(), '\\') >= static_cast<std::ptrdiff_t>(kMaxKeyDepth))
            fail("the key is nested deeper than " + std::to_string(kMaxKeyDepth) + " levels");
        while (true) {
            size_t end = rest.find('\\', start);
            std::string_view part = rest.substr(start, end == std::string_view::npos ? end : end - start);
            if (part.empty()) fail("empty key name in '" + std::string(inner) + "'");
            node = &node->childOrAdd(part);
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return *node;
    }

    // A quoted string at the start of `s`; `s` is left after the closing quote.
    std::string quoted(std::string_view& s) const {
        std::string out;
        size_t i = 1;
        while (true) {
            if (i >= s.size()) fail("string without closing '\"'");
            char c = s[i++];
            if (c == '"') break;
            if (c == '\\') {
                if (i >= s.size()) fail("string without closing '\"'");
                char e = s[i++];
                if (e != '\\' && e != '"') fail(std::string("unknown escape '\\") + e + "'");
                out += e;
            } else {
                out += c;
            }
        }
        s.remove_prefix(i);
        return out;
    }

    Value valueLine(std::string_view s) const {
        Value v;
        if (s.front() == '@') {
            s.remove_prefix(1);
        } else if (s.front() == '"') {
            v.name = quoted(s);
        } else {
            fail("expected a value name in quotes or '@'");
        }
        s = trim(s);
        if (s.empty() || s.front() != '=') fail("expected '=' after the value name");
        s = trim(s.substr(1));
        if (!s.empty() && s.front() == '"') {
            v.type = REG_SZ;
            v.text = quoted(s);
            if (!trim(s).empty()) fail("unexpected text after the value");
            return v;
        }
        if (s.size() > 6 && sameName(s.substr(0, 6), "dword:")) {
            std::string_view hex = s.substr(6);
            if (hex.empty() || hex.size() > 8 ||
                !std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
                fail("a dword needs 1 to 8 hexadecimal digits");
            v.type = REG_DWORD;
            v.number = static_cast<DWORD>(std::stoul(std::string(hex), nullptr, 16));
            return v;
        }
        if (s == "-") fail("value deletions do not belong in the registry file");
        fail("unsupported value data '" + std::string(s.substr(0, 20)) + "'");
    }

    std::string_view text_;
    const fs::path& file_;
    size_t line_ = 0;
};

void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
}

void writeNode(std::string& out, const std::string& path, const Node& node, bool isRoot) {
    if (!isRoot || !node.values.empty()) {
        out += '[' + path + "]\n";
        for (const auto& v : node.values) {
            if (v.name.empty()) out += '@';
            else appendQuoted(out, v.name);
            out += '=';
            if (v.type == REG_DWORD) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(v.number));
                out += buf;
            } else {
                appendQuoted(out, v.text);
            }
            out += '\n';
        }
        out += '\n';
    }
    for (const auto& c : node.children) writeNode(out, path + '\\' + c.name, c, false);
}

std::string serialize(const Tree& tree) {
    std::string out(kHeader);
    out += "\n\n";
    writeNode(out, std::string(kRootNames[0]), tree.roots[0], true);
    writeNode(out, std::string(kRootNames[1]), tree.roots[1], true);
    return out;
}

// --- process-wide state ------------------------------------------------

// What identifies one version of the file on disk: atomic replacement gives
// a new inode, an edit in place a new size or time.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const fs::path& file) {
    struct stat st{};
    Stamp s;
    if (::stat(file.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return s;
}

struct OpenKey {
    Root root;
    std::vector<std::string> path;
    REGSAM access;
};

struct State {
    std::mutex mutex;
    bool loaded = false;
    fs::path file;
    Stamp stamp;
    Tree tree;
    std::optional<com::Error> broken;  // the current file's parse failure
    std::unordered_map<std::uintptr_t, OpenKey> handles;
    std::uintptr_t nextHandle = 0x1000;
};

State& state() {
    static State s;
    return s;
}

// Brings the tree up to date with the file; the caller holds the mutex.
void refresh(State& s) {
    fs::path file = sys::RegistryFile();
    Stamp stamp = stampOf(file);
    if (s.loaded && file == s.file && stamp == s.stamp) {
        if (s.broken) throw *s.broken;
        return;
    }
    s.loaded = false;
    s.broken.reset();
    s.tree = Tree{};
    s.file = file;
    s.stamp = stamp;
    if (stamp.exists) {
        std::string text = sys::ReadFile(file);
        try {
            s.tree = Parser(text, file).parse();
        } catch (const com::Error& e) {
            s.broken = e;
            s.loaded = true;
            throw;
        }
    }
    s.loaded = true;
}

void checkStorable(std::string_view s, const char* what) {
    if (s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        throw com::Error(com::Error::kGeneric,
                         std::string("a registry ") + what + " cannot hold a line break or NUL", "registry");
}

// Runs `change` on a copy of the tree and saves it when it reports a change;
// a failed save leaves the tree as it was.
template <class F>
bool mutate(F change) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    refresh(s);
    Tree copy = s.tree;
    if (!change(copy)) return false;
    sys::WriteFileAtomic(s.file, serialize(copy));
    s.tree = std::move(copy);
    s.stamp = stampOf(s.file);
    return true;
}

template <class F>
auto read(Root root, std::string_view path, F f) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    refresh(s);
    return f(find(s.tree.root(root), splitPath(path)));
}

// The key an open handle names; the caller holds the mutex.
LSTATUS resolve(State& s, HKEY key, OpenKey& out) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) {
        out = {key == HKEY_LOCAL_MACHINE ? Root::LocalMachine : Root::ClassesRoot, {}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == s.handles.end()) return ERROR_INVALID_HANDLE;
    out = it->second;
    return ERROR_SUCCESS;
}

std::mutex gHookMutex;
std::function<LSTATUS(std::string_view)> gHook;

// The hook's answer for a call; asked outside the registry's lock, so that a
// hook may read the registry itself.
LSTATUS gate(std::string_view call) {
    std::function<LSTATUS(std::string_view)> hook;
    {
        std::lock_guard lock(gHookMutex);
        hook = gHook;
    }
    return hook ? hook(call) : ERROR_SUCCESS;
}

void gateOrThrow(std::string_view call) {
    if (LSTATUS st = gate(call); st != ERROR_SUCCESS)
        throw com::Error(com::Error::kPathFileAccess,
                         "The registry refused " + std::string(call) + " (status " + std::to_string(st) + ")",
                         "registry");
}

}  // namespace

void InjectFailure(std::function<LSTATUS(std::string_view call)> hook) {
    std::lock_guard lock(gHookMutex);
    gHook = std::move(hook);
}

// --- the platform's calls ----------------------------------------------

LSTATUS RegOpenKeyEx(HKEY parent, std::string_view subKey, DWORD options, REGSAM samDesired,
                     HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (options != 0) return ERROR_INVALID_PARAMETER;
    if (LSTATUS st = gate("RegOpenKeyEx"); st != ERROR_SUCCESS) return st;
    State& s = state();
    std::lock_guard lock(s.mutex);
    refresh(s);
    OpenKey base;
    if (LSTATUS st = resolve(s, parent, base); st != ERROR_SUCCESS) return st;
    Node* node = find(s.tree.root(base.root), base.path);
    if (!node) return ERROR_KEY_DELETED;
    std::vector<std::string> sub = splitPath(subKey);
    if (!find(*node, sub)) return ERROR_FILE_NOT_FOUND;
    OpenKey opened{base.root, base.path, samDesired};
    opened.path.insert(opened.path.end(), sub.begin(), sub.end());
    std::uintptr_t id = s.nextHandle++;
    s.handles.emplace(id, std::move(opened));
    *result = reinterpret_cast<HKEY>(id);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY key, std::string_view valueName, DWORD* type, BYTE* data,
                        DWORD* dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    if (LSTATUS st = gate("RegQueryValueEx"); st != ERROR_SUCCESS) return st;
    State& s = state();
    std::lock_guard lock(s.mutex);
    refresh(s);
    OpenKey k;
    if (LSTATUS st = resolve(s, key, k); st != ERROR_SUCCESS) return st;
    if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    Node* node = find(s.tree.root(k.root), k.path);
    if (!node) return ERROR_KEY_DELETED;
    const Value* v = node->value(valueName);
    if (!v) return ERROR_FILE_NOT_FOUND;
    std::string bytes;
    if (v->type == REG_DWORD) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v->number >> (8 * i)) & 0xFF);
    } else {
        bytes = v->text;
        bytes += '\0';
    }
    if (type) *type = v->type;
    if (!dataSize) return ERROR_SUCCESS;
    auto needed = static_cast<DWORD>(bytes.size());
    if (data && *dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, bytes.data(), bytes.size());
    *dataSize = needed;
    return ERROR_SUCCESS;
}

LSTATUS RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    if (LSTATUS st = gate("RegEnumKeyEx"); st != ERROR_SUCCESS) return st;
    State& s = state();
    std::lock_guard lock(s.mutex);
    refresh(s);
    OpenKey k;
    if (LSTATUS st = resolve(s, key, k); st != ERROR_SUCCESS) return st;
    if (!(k.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    Node* node = find(s.tree.root(k.root), k.path);
    if (!node) return ERROR_KEY_DELETED;
    if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
    const std::string& n = node->children[index].name;
    if (n.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    std::memcpy(name, n.data(), n.size());
    name[n.size()] = '\0';
    *nameSize = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.handles.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// --- C++ API ----------------------------------------------------------------

bool KeyExists(Root root, std::string_view path) {
    gateOrThrow("KeyExists");
    return read(root, path, [](Node* n) { return n != nullptr; });
}

std::optional<std::string> ReadString(Root root, std::string_view path, std::string_view name) {
    gateOrThrow("ReadString");
    return read(root, path, [&](Node* n) -> std::optional<std::string> {
        const Value* v = n ? n->value(name) : nullptr;
        if (!v || v->type != REG_SZ) return std::nullopt;
        return v->text;
    });
}

std::optional<DWORD> ReadDword(Root root, std::string_view path, std::string_view name) {
    gateOrThrow("ReadDword");
    return read(root, path, [&](Node* n) -> std::optional<DWORD> {
        const Value* v = n ? n->value(name) : nullptr;
        if (!v || v->type != REG_DWORD) return std::nullopt;
        return v->number;
    });
}

std::vector<std::string> SubKeyNames(Root root, std::string_view path) {
    gateOrThrow("SubKeyNames");
    return read(root, path, [](Node* n) {
        std::vector<std::string> names;
        if (n)
            for (const auto& c : n->children) names.push_back(c.name);
        return names;
    });
}

std::vector<Value> Values(Root root, std::string_view path) {
    gateOrThrow("Values");
    return read(root, path, [](Node* n) { return n ? n->values : std::vector<Value>{}; });
}

namespace {

Node& createPath(Tree& tree, Root root, const std::vector<std::string>& parts) {
    Node* n = &tree.root(root);
    for (const auto& p : parts) n = &n->childOrAdd(p);
    return *n;
}

std::vector<std::string> storablePath(std::string_view path) {
    checkStorable(path, "key name");
    auto parts = splitPath(path);
    if (parts.size() > kMaxKeyDepth)
        throw com::Error(com::Error::kGeneric,
                         "a registry key cannot be nested deeper than " + std::to_string(kMaxKeyDepth) + " levels",
                         "registry");
    return parts;
}

void setValue(Root root, std::string_view path, Value v) {
    auto parts = storablePath(path);
    checkStorable(v.name, "value name");
    checkStorable(v.text, "text");
    mutate([&](Tree& t) {
        Node& n = createPath(t, root, parts);
        if (const Value* old = n.value(v.name);
            old && old->type == v.type && old->text == v.text && old->number == v.number)
            return false;
        n.set(std::move(v));
        return true;
    });
}

}  // namespace

void CreateKey(Root root, std::string_view path) {
    gateOrThrow("CreateKey");
    auto parts = storablePath(path);
    mutate([&](Tree& t) {
        if (find(t.root(root), parts)) return false;
        createPath(t, root, parts);
        return true;
    });
}

void SetString(Root root, std::string_view path, std::string_view name, std::string_view value) {
    gateOrThrow("SetString");
    Value v;
    v.name = std::string(name);
    v.type = REG_SZ;
    v.text = std::string(value);
    setValue(root, path, std::move(v));
}

void SetDword(Root root, std::string_view path, std::string_view name, DWORD value) {
    gateOrThrow("SetDword");
    Value v;
    v.name = std::string(name);
    v.type = REG_DWORD;
    v.number = value;
    setValue(root, path, std::move(v));
}

bool DeleteValue(Root root, std::string_view path, std::string_view name) {
    gateOrThrow("DeleteValue");
    auto parts = splitPath(path);
    return mutate([&](Tree& t) {
        Node* n = find(t.root(root), parts);
        if (!n) return false;
        auto it = std::find_if(n->values.begin(), n->values.end(),
                               [&](const Value& v) { return sameName(v.name, name); });
        if (it == n->values.end()) return false;
        n->values.erase(it);
        return true;
    });
}

bool DeleteKeyTree(Root root, std::string_view path) {
    gateOrThrow("DeleteKeyTree");
    auto parts = splitPath(path);
    if (parts.empty())
        throw com::Error(com::Error::kGeneric, "a registry root cannot be deleted", "registry");
    std::string last = parts.back();
    parts.pop_back();
    return mutate([&](Tree& t) {
        Node* parent = find(t.root(root), parts);
        if (!parent || !parent->child(last)) return false;
        parent->children.erase(parent->lower(last));
        return true;
    });
}

}  // namespace registry
