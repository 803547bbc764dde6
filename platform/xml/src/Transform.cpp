// XSL transformation by a style sheet file. A style sheet is a program: it
// may read local files (document(), xsl:import) but never the network, and
// it may not write files or create folders (xsl:document and the like).

#include "Internal.h"

#include <nqsys/Sys.h>

#include <libxml/parser.h>
#include <libxslt/documents.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace xml {

namespace {

const char* const kSource = "xml";

xsltDocLoaderFunc gDefaultLoader = nullptr;

// Every document the processor loads (imports, document()) is read without
// the network and without outside DTDs or entities.
xmlDocPtr SafeLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* ctxt, xsltLoadType type) {
    options |= XML_PARSE_NONET;
    options &= ~(XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID | XML_PARSE_DTDATTR | XML_PARSE_NOENT);
    return gDefaultLoader(uri, dict, options, ctxt, type);
}

xsltSecurityPrefsPtr Prefs() {
    static xsltSecurityPrefsPtr prefs = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        detail::InitLibrary();
        prefs = xsltNewSecurityPrefs();
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
        xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
        // The defaults cover what is loaded while the style sheet compiles.
        xsltSetDefaultSecurityPrefs(prefs);
        gDefaultLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(SafeLoader);
    });
    return prefs;
}

void Collect(void* data, const char* format, ...) {
    auto* messages = static_cast<std::string*>(data);
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    *messages += buffer;
}

// Routes the processor's messages into `messages` for the duration of one
// transformation instead of the standard error stream.
class CollectMessages {
public:
    explicit CollectMessages(std::string& messages)
        : xmlFunc_(xmlGenericError), xmlContext_(xmlGenericErrorContext),
          xsltFunc_(xsltGenericError), xsltContext_(xsltGenericErrorContext) {
        xmlSetGenericErrorFunc(&messages, Collect);
        xsltSetGenericErrorFunc(&messages, Collect);
    }
    ~CollectMessages() {
        xmlSetGenericErrorFunc(xmlContext_, xmlFunc_);
        xsltSetGenericErrorFunc(xsltContext_, xsltFunc_);
    }
    CollectMessages(const CollectMessages&) = delete;
    CollectMessages& operator=(const CollectMessages&) = delete;

private:
    xmlGenericErrorFunc xmlFunc_;
    void* xmlContext_;
    xmlGenericErrorFunc xsltFunc_;
    void* xsltContext_;
};

// The declaration node is ours, not part of the document's data model: it
// stays out of the processor's sight.
class HideDeclaration {
public:
    explicit HideDeclaration(xmlDocPtr doc) : doc_(doc), decl_(detail::DeclarationOf(doc)) {
        if (!decl_) return;
        next_ = decl_->next;
        xmlUnlinkNode(decl_);
    }
    ~HideDeclaration() {
        if (!decl_) return;
        auto* parent = reinterpret_cast<xmlNodePtr>(doc_);
        decl_->parent = parent;
        decl_->next = next_;
        decl_->prev = next_ ? next_->prev : parent->last;
        if (decl_->prev) decl_->prev->next = decl_;
        else parent->children = decl_;
        if (next_) next_->prev = decl_;
        else parent->last = decl_;
    }
    HideDeclaration(const HideDeclaration&) = delete;
    HideDeclaration& operator=(const HideDeclaration&) = delete;

private:
    xmlDocPtr doc_;
    xmlNodePtr decl_;
    xmlNodePtr next_ = nullptr;
};

// The processor numbers the elements in their `content` field to sort node
// sets fast; the numbers go stale as soon as the tree changes, so they go.
void ForgetOrder(xmlNodePtr n) {
    for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            c->content = nullptr;
            ForgetOrder(c);
        }
    }
}

std::string Tidy(std::string s) {
    for (char& ch : s)
        if (ch == '\n') ch = ' ';
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

[[noreturn]] void Fail(const std::string& what, const std::string& messages) {
    throw com::Error(kXmlError, what + (messages.empty() ? "" : ": " + Tidy(messages)), kSource);
}

}  // namespace

struct StyleSheet::Impl {
    fs::path path;
    std::string text;
    std::unique_ptr<xsltStylesheet, void (*)(xsltStylesheetPtr)> sheet{nullptr, xsltFreeStylesheet};
};

StyleSheet::StyleSheet(const fs::path& styleSheet) : impl_(std::make_unique<Impl>()) {
    Prefs();
    impl_->path = sys::ResolveCase(styleSheet);
    impl_->text = sys::ReadFile(impl_->path);
    const std::string& text = impl_->text;
    const std::string name = impl_->path.string();

    std::string messages;
    CollectMessages collect(messages);

    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> pctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!pctxt) Fail("out of memory", {});
    xmlDocPtr sheetDoc = xmlCtxtReadMemory(pctxt.get(), text.data(), static_cast<int>(text.size()), name.c_str(),
                                           nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!sheetDoc || !pctxt->wellFormed) {
        if (sheetDoc) xmlFreeDoc(sheetDoc);
        xmlErrorPtr e = xmlCtxtGetLastError(pctxt.get());
        Fail("the style sheet '" + name + "' is not well-formed", e && e->message ? e->message : "");
    }
    impl_->sheet.reset(xsltParseStylesheetDoc(sheetDoc));
    if (!impl_->sheet) {
        xmlFreeDoc(sheetDoc);  // not taken over on failure
        Fail("the style sheet '" + name + "' is not valid", messages);
    }
}

StyleSheet::~StyleSheet() = default;

const fs::path& StyleSheet::path() const { return impl_->path; }

bool StyleSheet::isCurrent(const fs::path& styleSheet) const {
    const fs::path path = sys::ResolveCase(styleSheet);
    if (path != impl_->path) return false;
    // Reading a sheet costs a small part of compiling it, and unlike a
    // file's size and time its text cannot miss a change.
    try {
        return sys::ReadFile(path) == impl_->text;
    } catch (const com::Error&) {
        return false;
    }
}

std::string StyleSheet::transform(const Document& doc) const {
    xsltSecurityPrefsPtr prefs = Prefs();
    xsltStylesheetPtr sheet = impl_->sheet.get();
    const std::string name = impl_->path.string();

    std::string messages;
    CollectMessages collect(messages);

    xmlDocPtr source = detail::Access::holder(doc)->doc;
    HideDeclaration hide(source);
    std::unique_ptr<xsltTransformContext, void (*)(xsltTransformContextPtr)> tctxt(
        xsltNewTransformContext(sheet, source), xsltFreeTransformContext);
    if (!tctxt) Fail("out of memory", {});
    xsltSetCtxtSecurityPrefs(prefs, tctxt.get());
    xsltSetTransformErrorFunc(tctxt.get(), &messages, Collect);

    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> result(
        xsltApplyStylesheetUser(sheet, source, nullptr, nullptr, nullptr, tctxt.get()), xmlFreeDoc);
    ForgetOrder(reinterpret_cast<xmlNodePtr>(source));
    if (!result || tctxt->state != XSLT_STATE_OK)
        Fail("the transformation by '" + name + "' failed", messages);

    xmlChar* out = nullptr;
    int len = 0;
    if (xsltSaveResultToString(&out, &len, result.get(), sheet) != 0)
        Fail("the transformation's result by '" + name + "' cannot be written", messages);
    std::string output = out ? std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(len)) : "";
    xmlFree(out);
    return output;
}

std::string Transform(const Document& doc, const fs::path& styleSheet) { return StyleSheet(styleSheet).transform(doc); }

}  // namespace xml
