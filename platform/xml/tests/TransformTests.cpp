#include <xml/Dom.h>

#include <nqsys/Sys.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using xml::Document;

const std::string kXsl = "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"";

// The log viewer's style sheet: one line of plain text.
const std::string kAlertXsl =
    "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" " + kXsl +
    "><xsl:output method=\"html\"/><xsl:template match=\"/\"><HTML><BODY>"
    "<TABLE cellSpacing=\"0\" cellPadding=\"0\" width=\"100%\" align=\"left\" border=\"0\">"
    "<xsl:for-each select=\"document/Line\"><TR><TD style=\"FONT-WEIGHT: normal; FONT-SIZE: x-small; "
    "FONT-FAMILY: Tahoma; HEIGHT: 15px\"><xsl:value-of select=\".\"/></TD></TR></xsl:for-each>"
    "</TABLE></BODY></HTML></xsl:template></xsl:stylesheet>";

Document Loaded(const std::string& text) {
    Document d;
    EXPECT_TRUE(d.loadXML(text)) << d.parseError().reason;
    return d;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t i = text.find(what); i != std::string::npos; i = text.find(what, i + 1)) ++n;
    return n;
}

TEST(XmlTransform, LogPageBecomesATableRowPerLine) {
    support::TempRoot root;
    root.write("install/Alert.xsl", kAlertXsl);
    Document page = Loaded("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                           "<?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?>"
                           "<document><Line>[2024-05-01]成功</Line><Line>[2024-05-02]a&lt;b</Line></document>");
    // The instruction names the sheet in lower case; the file name ignores case.
    const std::string html = xml::Transform(page, root.path() / "install/alert.xsl");
    EXPECT_EQ(Count(html, "<TR>"), 2u) << html;
    const size_t first = html.find("[2024-05-01]成功");
    const size_t second = html.find("[2024-05-02]a&lt;b");
    ASSERT_NE(first, std::string::npos) << html;
    ASSERT_NE(second, std::string::npos) << html;
    EXPECT_LT(first, second);
    EXPECT_NE(html.find("FONT-FAMILY: Tahoma"), std::string::npos);

    Document empty = Loaded("<document/>");
    EXPECT_EQ(Count(xml::Transform(empty, root.path() / "install/Alert.xsl"), "<TR>"), 0u);
}

TEST(XmlTransform, StyleSheetMayNotWriteFiles) {
    support::TempRoot root;
    const fs::path target = root.path() / "written.txt";
    const fs::path inNewFolder = root.path() / "newdir/written.txt";
    const std::vector<std::string> sheets = {
        "<xsl:stylesheet version=\"1.1\" " + kXsl + "><xsl:template match=\"/\"><xsl:document href=\"" +
            target.string() + "\">x</xsl:document></xsl:template></xsl:stylesheet>",
        "<xsl:stylesheet version=\"1.1\" " + kXsl + "><xsl:template match=\"/\"><xsl:document href=\"" +
            inNewFolder.string() + "\">x</xsl:document></xsl:template></xsl:stylesheet>",
        "<xsl:stylesheet version=\"1.0\" " + kXsl +
            " xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\">"
            "<xsl:template match=\"/\"><saxon:output href=\"" + target.string() +
            "\">x</saxon:output></xsl:template></xsl:stylesheet>",
        "<xsl:stylesheet version=\"1.0\" " + kXsl +
            " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\">"
            "<xsl:template match=\"/\"><exsl:document href=\"" + target.string() +
            "\">x</exsl:document></xsl:template></xsl:stylesheet>",
    };
    Document doc = Loaded("<a/>");
    for (size_t i = 0; i < sheets.size(); ++i) {
        auto sheet = root.write("sheet.xsl", sheets[i]);
        EXPECT_THROW(xml::Transform(doc, sheet), com::Error) << i;
        EXPECT_FALSE(fs::exists(target)) << i;
        EXPECT_FALSE(fs::exists(inNewFolder.parent_path())) << i;
    }
}

TEST(XmlTransform, StyleSheetReadsLocalFilesButNotTheNetwork) {
    support::TempRoot root;
    root.write("other.xml", "<o>本地</o>");
    auto local = root.write("local.xsl", "<xsl:stylesheet version=\"1.0\" " + kXsl +
                                             "><xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                             "<xsl:value-of select=\"document('other.xml')/o\"/>"
                                             "</xsl:template></xsl:stylesheet>");
    Document doc = Loaded("<a/>");
    EXPECT_EQ(xml::Transform(doc, local), "本地");

    auto remote = root.write("remote.xsl", "<xsl:stylesheet version=\"1.0\" " + kXsl +
                                               "><xsl:output method=\"text\"/><xsl:template match=\"/\">"
                                               "<xsl:value-of select=\"document('http://127.0.0.1:9/x.xml')/o\"/>"
                                               "</xsl:template></xsl:stylesheet>");
    EXPECT_THROW(xml::Transform(doc, remote), com::Error);
}

TEST(XmlTransform, BadStyleSheetsFail) {
    support::TempRoot root;
    Document doc = Loaded("<a/>");
    struct Case { std::string text; long number; };
    const Case cases[] = {
        {"<xsl:stylesheet", xml::kXmlError},                                  // not well-formed
        {"<notASheet/>", xml::kXmlError},                                     // no style sheet
        {"<xsl:stylesheet version=\"1.0\" " + kXsl +
             "><xsl:template match=\"/\"><xsl:value-of select=\"((\"/></xsl:template></xsl:stylesheet>",
         xml::kXmlError},                                                     // bad expression
        {"<xsl:stylesheet version=\"1.0\" " + kXsl +
             "><xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message></xsl:template>"
             "</xsl:stylesheet>",
         xml::kXmlError},                                                     // stops itself
    };
    for (const auto& c : cases) {
        auto sheet = root.write("bad.xsl", c.text);
        try {
            xml::Transform(doc, sheet);
            ADD_FAILURE() << c.text;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.text;
            EXPECT_NE(e.description().find("bad.xsl"), std::string::npos) << e.description();
        }
    }
    try {
        xml::Transform(doc, root.path() / "missing.xsl");
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kFileNotFound);
    }
}

TEST(XmlTransform, DocumentIsTheSameAfterwards) {
    support::TempRoot root;
    auto identity = root.write("copy.xsl", "<xsl:stylesheet version=\"1.0\" " + kXsl +
                                               "><xsl:output method=\"xml\" omit-xml-declaration=\"yes\"/>"
                                               "<xsl:template match=\"/\"><xsl:copy-of select=\".\"/></xsl:template>"
                                               "</xsl:stylesheet>");
    Document doc = Loaded("<?xml version='1.0' encoding='UTF-8'?><r><e n='1'/><e n='2'/><e n='3'/></r>");
    const std::string before = doc.xml();
    std::string out = xml::Transform(doc, identity);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, "<r><e n=\"1\"/><e n=\"2\"/><e n=\"3\"/></r>");
    EXPECT_EQ(doc.xml(), before);

    // Document order after the tree changes must follow the new tree.
    xml::Node r = doc.documentElement();
    r.appendChild(r.firstChild());
    std::vector<std::string> order;
    for (const auto& e : doc.selectNodes("/r/e | /r/e[1]")) order.push_back(*e.getAttribute("n"));
    EXPECT_EQ(order, (std::vector<std::string>{"2", "3", "1"}));
}

}  // namespace
