#include <forms/Form.h>
#include <forms/Guard.h>
#include <forms/WebBrowser.h>
#include <forms/WindowSystem.h>

#include <com/Text.h>
#include <nqsys/Sys.h>
#include <xml/Dom.h>

namespace forms {

namespace {

constexpr const char* kFileScheme = "file://";
constexpr const char* kBlank = "about:blank";

// The value of a pseudo-attribute of an instruction's data
// ('type="text/xsl" href="alert.xsl"'); empty when it has none.
std::string PseudoAttribute(const std::string& data, const std::string& name) {
    for (std::string::size_type at = data.find(name); at != std::string::npos; at = data.find(name, at + 1)) {
        if (at > 0 && data[at - 1] != ' ' && data[at - 1] != '\t') continue;
        std::string::size_type p = at + name.size();
        while (p < data.size() && data[p] == ' ') ++p;
        if (p >= data.size() || data[p] != '=') continue;
        ++p;
        while (p < data.size() && data[p] == ' ') ++p;
        if (p >= data.size() || (data[p] != '"' && data[p] != '\'')) continue;
        const auto end = data.find(data[p], p + 1);
        if (end == std::string::npos) return {};
        return data.substr(p + 1, end - p - 1);
    }
    return {};
}

std::string Html(const std::string& body) { return "<html><body>" + body + "</body></html>"; }

std::string FailurePage(const std::string& url, const std::string& why) {
    return Html("<p>" + xml::XmlEscape(url) + "</p><p>" + xml::XmlEscape(why) + "</p>");
}

}  // namespace

std::string LoadPage(const std::string& url, std::unique_ptr<xml::StyleSheet>* sheet) {
    if (url == kBlank) return {};
    if (com::LowerAscii(url.substr(0, 7)) != kFileScheme)
        throw com::Error(com::Error::kGeneric, "only local files can be shown: " + url);
    const sys::fs::path file = sys::ResolveCase(sys::ToLinuxPath(url.substr(7)));
    const std::string extension = com::LowerAscii(file.extension().string());
    if (extension == ".htm" || extension == ".html") return sys::ReadFile(file);

    xml::Document doc;
    if (!doc.load(file)) {
        if (!sys::fs::exists(file)) throw com::Error(com::Error::kFileNotFound, "file not found: " + file.string());
        throw com::Error(com::Error::kGeneric, file.string() + ": " + doc.parseError().reason);
    }
    for (const xml::Node& child : doc.childNodes()) {
        if (child.nodeType() != xml::NodeType::ProcessingInstruction || child.nodeName() != "xml-stylesheet") continue;
        const std::string href = PseudoAttribute(child.text(), "href");
        if (href.empty()) continue;
        sys::fs::path path = sys::ToLinuxPath(href);
        if (path.is_relative()) path = file.parent_path() / path;
        path = sys::ResolveCase(path);
        if (!sys::fs::exists(path))
            throw com::Error(com::Error::kFileNotFound, "style sheet not found: " + path.string());
        if (!sheet) return xml::Transform(doc, path);
        if (!*sheet || !(*sheet)->isCurrent(path)) {
            sheet->reset();
            *sheet = std::make_unique<xml::StyleSheet>(path);
        }
        return (*sheet)->transform(doc);
    }
    return Html("<pre>" + xml::XmlEscape(doc.xml()) + "</pre>");
}

WebBrowser::WebBrowser(Form& form, std::string name)
    : Control(form, std::move(name), ControlKind::WebBrowser), self_(std::make_shared<WebBrowser*>(this)) {}

WebBrowser::~WebBrowser() {
    self_.reset();
    notifyDestroyed();
}

void WebBrowser::Navigate(const std::string& url) {
    location_ = url;
    const unsigned long serial = ++serial_;
    if (!busy_) {
        busy_ = true;
        notify(Property::Style);
    }
    std::weak_ptr<WebBrowser*> alive = self_;
    PostTask([alive, serial] {
        if (auto self = alive.lock()) (*self)->complete(serial);
    });
}

void WebBrowser::complete(unsigned long serial) {
    // A later Navigate replaced this one: only the last one completes.
    if (serial != serial_) return;
    try {
        document_ = LoadPage(location_, &sheet_);
        failure_.clear();
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const com::Error*>(&e);
        failure_ = error ? error->description() : e.what();
        document_ = FailurePage(location_, failure_);
    }
    busy_ = false;
    notify(Property::Caption);
    notify(Property::Style);
    const std::string url = location_;
    RunGuarded(&form(), [&] { DocumentComplete.raise(url); });
}

}  // namespace forms
