// The shared module's globals and procedures that the schedule editor reads.

#include <scheduleeditor/SharedModule.h>

#include <ado/Ado.h>
#include <com/Error.h>
#include <com/Objects.h>
#include <com/Text.h>
#include <forms/Element.h>
#include <registry/Registry.h>

namespace defs {

std::shared_ptr<suite::ResourceStrings> gResStrings;
std::vector<com::Variant> gResArgs;
std::shared_ptr<suite::MessageBoxService> gMsgBox;
bool gLocalizeForms = false;
std::optional<xml::Document> gSourceDoc;
std::optional<xml::Document> gConfigDoc;
std::string gConnString;
std::string gAlertName;
bool gGridMode = false;

void ResetSharedGlobals() {
    gResStrings.reset();
    gResArgs.clear();
    gMsgBox.reset();
    gLocalizeForms = false;
    gSourceDoc.reset();
    gConfigDoc.reset();
    gConnString.clear();
    gAlertName.clear();
    gGridMode = false;
}

void SetNoResArgs() { gResArgs.assign(1, com::Variant()); }

void SetResArgs(const std::vector<std::string>& params) {
    gResArgs.assign(params.size() + 1, com::Variant());
    for (std::size_t i = 0; i < params.size(); ++i) gResArgs[i + 1] = com::Variant(params[i]);
}

suite::ResourceStrings& ResStrings() {
    if (!gResStrings) gResStrings = com::CreateObject<suite::ResourceStrings>(suite::kResourceStringsProgId);
    return *gResStrings;
}

std::string GetString(const std::string& key) {
    std::string text;
    if (!ResStrings().GetString(key, gResArgs, text)) return {};
    return text;
}

std::string ResString(const std::string& key) {
    SetNoResArgs();
    return GetString(key);
}

long ShowMessage(const std::string& prompt, long buttons, const std::string& title,
                 const std::string& helpFile, long context) {
    if (!gMsgBox) gMsgBox = com::CreateObject<suite::MessageBoxService>(suite::kMessageBoxServiceProgId);
    long pressed = 0;
    gMsgBox->ShowBox(prompt, buttons, title, helpFile, context, pressed);
    return pressed;
}

namespace {

// The registry calls' value buffer holds this many characters.
constexpr registry::DWORD kValueBuffer = 128;

}  // namespace

ado::Connection SystemConnection() {
    ado::Connection c;
    c.open(gConnString);
    c.execute("use zrsystem");
    return c;
}

std::string Describe(const std::exception& e) {
    if (const auto* error = dynamic_cast<const com::Error*>(&e)) return error->description();
    return e.what();
}

std::string RegReadString(const std::string& key, const std::string& valueName) {
    std::string result;
    registry::HKEY k = nullptr;
    try {
        if (registry::RegOpenKeyEx(registry::HKEY_LOCAL_MACHINE, key, 0, registry::KEY_QUERY_VALUE, &k) !=
            registry::ERROR_SUCCESS)
            return {};
        std::vector<registry::BYTE> buffer(kValueBuffer, ' ');
        registry::DWORD size = kValueBuffer;
        if (registry::RegQueryValueEx(k, valueName, nullptr, buffer.data(), &size) == registry::ERROR_MORE_DATA) {
            // A value longer than the buffer is read whole.
            buffer.assign(size, ' ');
            registry::RegQueryValueEx(k, valueName, nullptr, buffer.data(), &size);
        }
        const std::string text(buffer.begin(), buffer.end());
        // A missing value leaves the blanks; an empty one ends at its NUL.
        if (!com::TrimBlanks(text).empty()) result = text.substr(0, text.find('\0'));
    } catch (const std::exception& e) {
        ShowFailure(Describe(e));
    }
    if (k) registry::RegCloseKey(k);
    return result;
}

std::string GetNodeText(const xml::Node& node, const std::string& path) {
    if (node.isNull() || path.empty()) return {};
    const xml::Node found = node.selectSingleNode(path);
    if (found.isNull()) return {};
    return found.text();
}

std::string SourcePath(const std::string& name) { return "//Alert[@name=" + xml::XPathLiteral(name) + "]"; }

xml::Node SourceAlert(const std::string& name) { return Require(gSourceDoc).selectSingleNode(SourcePath(name)); }

std::string GetNotifyObjectType(long& index) {
    const xml::Node object = Require(gSourceDoc).selectSingleNode(
        SourcePath(gAlertName) + "/Notify/Object[@index=" +
        xml::XPathLiteral(std::to_string(index)) + "]");
    if (object.isNull()) return {};
    return object.getAttribute("type").value_or("");
}

void ShowFailure(const std::string& description) {
    const FailureStyle& style = LibraryFailureStyle();
    ShowMessage(description, style.flags, style.titleKey.empty() ? std::string() : ResString(style.titleKey), "", 0);
}

void PresentFailure(const com::Error& error) { ShowFailure(error.description()); }

void UnloadResourceLog() {
    try {
        com::CreateObject<suite::ResourceLog>(suite::kResourceLogProgId)->Unload();
    } catch (const std::exception&) {
        // Nothing the user needs to hear of.
    }
}

}  // namespace defs
