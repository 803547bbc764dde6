// The web browser control: a page loads after Navigate returns, from the
// window system's queue; the page of an XML file is its style sheet's
// transformation; every load ends with DocumentComplete, failures included.

#include "TestForm.h"

#include <support/TempRoot.h>

using namespace forms;
using formstest::FormsTest;
using formstest::TestForm;

namespace {

const char* const kSheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
    "<xsl:template match=\"/\"><HTML><BODY><TABLE><xsl:for-each select=\"document/Line\"><TR><TD>"
    "<xsl:value-of select=\".\"/></TD></TR></xsl:for-each></TABLE></BODY></HTML></xsl:template></xsl:stylesheet>";

const char* const kPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?>"
    "<document><Line>[2024-06-18]日志&amp;一</Line><Line>二</Line></document>";

class BrowserForm : public TestForm {
public:
    WebBrowser browser{*this, "browser"};
    BrowserForm() : TestForm("frmBrowser") {
        browser.DocumentComplete = [this](const std::string& url) {
            log.push_back("DocumentComplete:" + url + (browser.Busy() ? ":busy" : ""));
        };
    }
};

class WebBrowserTest : public FormsTest {
protected:
    std::string url(const std::string& relative) const { return "file://" + (root.path() / relative).string(); }

    support::TempRoot root;
    BrowserForm form;
};

TEST_F(WebBrowserTest, ThePageLoadsAfterNavigateReturnsAndIsTheStyleSheetsTransformation) {
    root.write("Components/Alert.xsl", kSheet);   // the page names it in lower case
    root.write("Components/Alert_client.xml", kPage);
    const std::string page = url("Components/Alert_client.xml");

    form.browser.Navigate(page);
    EXPECT_TRUE(form.browser.Busy());
    EXPECT_EQ(form.browser.LocationURL(), page);
    EXPECT_TRUE(form.log.empty());
    EXPECT_EQ(form.browser.document(), "");

    DoEvents();
    EXPECT_EQ(form.events(), "DocumentComplete:" + page);
    EXPECT_FALSE(form.browser.Busy());
    EXPECT_EQ(form.browser.failure(), "");
    const std::string& html = form.browser.document();
    EXPECT_NE(html.find("<TD>[2024-06-18]日志&amp;一</TD>"), std::string::npos) << html;
    EXPECT_NE(html.find("<TD>二</TD>"), std::string::npos) << html;

    DoEvents();
    EXPECT_EQ(form.log.size(), 1u) << "one load, one DocumentComplete";
}

TEST_F(WebBrowserTest, EachPageShowsTheStyleSheetAsItsFileIsThen) {
    root.write("Components/Alert_client.xml", kPage);
    const std::string page = url("Components/Alert_client.xml");
    const std::string other = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:output method=\"html\"/><xsl:template match=\"/\"><P>other</P></xsl:template>"
                              "</xsl:stylesheet>";
    std::string sameSize = kSheet;   // another text of the same size
    for (auto at = sameSize.find("TD>"); at != std::string::npos; at = sameSize.find("TD>", at)) sameSize[at + 1] = 'H';
    struct Step {
        std::string sheet;   // written before the page is shown; "" keeps the file
        std::string shows;
    };
    const std::vector<Step> steps = {
        {kSheet, "<TD>二</TD>"}, {"", "<TD>二</TD>"}, {other, "<P>other</P>"}, {kSheet, "<TD>二</TD>"},
        {sameSize, "<TH>二</TH>"}, {"<xsl:stylesheet", "not well-formed"}, {kSheet, "<TD>二</TD>"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        if (!steps[i].sheet.empty()) root.write("Components/Alert.xsl", steps[i].sheet);
        form.browser.Navigate(page);
        DoEvents();
        EXPECT_NE(form.browser.document().find(steps[i].shows), std::string::npos) << form.browser.document();
    }
    std::filesystem::remove(root.path() / "Components/Alert.xsl");
    form.browser.Navigate(page);
    DoEvents();
    EXPECT_NE(form.browser.failure().find("style sheet not found"), std::string::npos) << form.browser.failure();
}

TEST_F(WebBrowserTest, AWindowsFormPathAndABlankPageLoadToo) {
    root.write("Components/Alert.xsl", kSheet);
    root.write("Components/Alert_client.xml", kPage);
    std::string windowsPath = (root.path() / "Components").string() + "\\Alert_client.xml";
    form.browser.Navigate("file://" + windowsPath);
    DoEvents();
    EXPECT_EQ(form.browser.failure(), "");
    EXPECT_NE(form.browser.document().find("<TD>二</TD>"), std::string::npos);

    form.browser.Navigate("about:blank");
    DoEvents();
    EXPECT_EQ(form.browser.document(), "");
    EXPECT_EQ(form.browser.failure(), "");
}

TEST_F(WebBrowserTest, AFailingLoadStillCompletesAndShowsWhy) {
    struct Case {
        const char* what;
        std::string page;      // file below Components/, "" for none
        std::string sheet;     // "" for none
        std::string url;       // relative to Components/ unless it has a scheme
        std::string why;       // a part of failure()
    };
    const std::vector<Case> cases = {
        {"no file", "", "", "missing.xml", "missing.xml"},
        {"no XML", "<document>", kSheet, "Alert_client.xml", "Alert_client.xml"},
        {"no style sheet", kPage, "", "Alert_client.xml", "alert.xsl"},
        {"a style sheet that is none", kPage, "<not-a-sheet/>", "Alert_client.xml", ""},
        {"not a local file", "", "", "http://example.com/", "http://example.com/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::TempRoot fresh;
        if (!c.page.empty()) fresh.write("Components/Alert_client.xml", c.page);
        if (!c.sheet.empty()) fresh.write("Components/Alert.xsl", c.sheet);
        const std::string target =
            c.url.find("://") != std::string::npos ? c.url : "file://" + (fresh.path() / "Components" / c.url).string();
        form.log.clear();
        form.browser.Navigate(target);
        DoEvents();
        EXPECT_EQ(form.events(), "DocumentComplete:" + target);
        EXPECT_FALSE(form.browser.Busy());
        EXPECT_FALSE(form.browser.failure().empty());
        EXPECT_NE(form.browser.failure().find(c.why), std::string::npos) << form.browser.failure();
        EXPECT_NE(form.browser.document().find("<p>"), std::string::npos) << "the page states the failure";
    }
}

TEST_F(WebBrowserTest, ANavigateWhileBusyReplacesThePendingOne) {
    root.write("a.html", "<p>A</p>");
    root.write("b.html", "<p>B</p>");
    form.browser.Navigate(url("a.html"));
    form.browser.Navigate(url("b.html"));
    DoEvents();
    EXPECT_EQ(form.events(), "DocumentComplete:" + url("b.html"));
    EXPECT_EQ(form.browser.document(), "<p>B</p>");
}

TEST_F(WebBrowserTest, AControlGoneBeforeItsLoadRunsIsLeftAlone) {
    root.write("a.html", "<p>A</p>");
    {
        BrowserForm gone;
        gone.browser.Navigate(url("a.html"));
    }
    DoEvents();   // must not touch the destroyed control
    EXPECT_TRUE(form.log.empty());
    EXPECT_TRUE(messages().empty());
}

TEST_F(WebBrowserTest, AFailingHandlerIsShownTheWindowsWay) {
    root.write("a.html", "<p>A</p>");
    std::vector<std::string> shown;
    form.setFailurePresenter([&](const com::Error& e) { shown.push_back(e.description()); });
    form.browser.DocumentComplete = [](const std::string&) { throw com::Error(com::Error::kGeneric, "handler broke"); };
    form.browser.Navigate(url("a.html"));
    DoEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "handler broke");
    EXPECT_FALSE(form.browser.Busy());
}

}  // namespace
