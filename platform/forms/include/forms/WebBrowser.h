#pragma once
// The system web browser control, for pages the system writes itself: it
// shows one local file at a time.
//
//  - Navigate(url) takes "file://" followed by a path (a Windows-form path
//    too, see sys::ToLinuxPath) or "about:blank". The control is busy from
//    the call on; the page loads after the call returns, when the window
//    system runs its queued tasks (its event loop; forms::DoEvents). A
//    Navigate while busy replaces the pending one.
//  - The page of an XML file is its transformation by the XSLT style sheet
//    that its xml-stylesheet instruction names (href, resolved against the
//    file's folder, names compared without case); an XML file without one
//    shows its text; a ".htm" or ".html" file shows as it stands.
//  - DocumentComplete(url): raised once the queued load has ended, also
//    when the file cannot be read or transformed: the page then states the
//    failure (failure() says why), so that whatever waits for the page
//    always hears its end. Raised from the queue under the window's guard.
//  - Changes: Caption when the page (document) changes, Style when busy
//    does.

#include <forms/Control.h>

#include <memory>
#include <string>

namespace xml {
class StyleSheet;
}

namespace forms {

class NQ_FORMS_EXPORT WebBrowser : public Control {
public:
    WebBrowser(Form& form, std::string name);
    ~WebBrowser() override;

    void Navigate(const std::string& url);
    bool Busy() const { return busy_; }
    // The URL of the page shown or loading.
    const std::string& LocationURL() const { return location_; }
    // The page shown, as HTML; empty before the first page.
    const std::string& document() const { return document_; }
    // Why the page shown could not be loaded; empty when it was.
    const std::string& failure() const { return failure_; }

    Event<const std::string&> DocumentComplete;

    bool takesFocus() const override { return true; }

private:
    void complete(unsigned long serial);

    bool busy_ = false;
    std::string location_;
    std::string document_;
    std::string failure_;
    // The style sheet of the last page, compiled once while its file stays
    // the same: a window pages through many documents of one sheet.
    std::unique_ptr<xml::StyleSheet> sheet_;
    unsigned long serial_ = 0;
    // Queued loads hold it weakly: a control gone before its load runs is
    // left alone.
    std::shared_ptr<WebBrowser*> self_;
};

// The page of a local file as the control shows it; throws com::Error when
// the file cannot be read or transformed. `sheet`, when given, is the style
// sheet compiled for an earlier page: used again while its file is the same,
// else replaced by the one this page names.
NQ_FORMS_EXPORT std::string LoadPage(const std::string& url, std::unique_ptr<xml::StyleSheet>* sheet = nullptr);

}  // namespace forms
