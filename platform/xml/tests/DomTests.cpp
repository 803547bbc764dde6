#include <xml/Dom.h>

#include <nqsys/Sys.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using xml::Document;
using xml::Node;

Document Loaded(const std::string& text) {
    Document d;
    EXPECT_TRUE(d.loadXML(text)) << text << ": " << d.parseError().reason;
    return d;
}

std::vector<std::string> Names(const xml::NodeList& list) {
    std::vector<std::string> names;
    for (const auto& n : list) names.push_back(n.getAttribute("name").value_or(n.nodeName()));
    return names;
}

// --- XPath literals ---------------------------------------------------------

TEST(XPathLiteral, QuotesByWhatTheValueHolds) {
    struct Case { std::string value, literal; };
    const Case cases[] = {
        {"abc", "'abc'"},
        {"", "''"},
        {"O'Neil", "\"O'Neil\""},
        {"say \"hi\"", "'say \"hi\"'"},
        {"a'b\"c", "concat('a', \"'\", 'b\"c')"},
        {"'\"", "concat(\"'\", '\"')"},
        {"\"''x", "concat('\"', \"''\", 'x')"},
    };
    for (const auto& c : cases) EXPECT_EQ(xml::XPathLiteral(c.value), c.literal) << c.value;
}

// Every name must select its own element and no other, whatever quotes it
// holds; near names stand next to each one to catch a loose match.
TEST(XPathLiteral, SelectsExactlyTheNamedElement) {
    const std::vector<std::string> names = {
        "plain",          "plain ",           "O'Neil",         "O'Neill",         "say \"hi\"",
        "say \"hi",       "it's \"both\"",    "it's \"both",    "'\"",             "\"'",
        "''",             "'",                "\"",             "智能报表监控",    "智能报表监控;r1",
        "客户's \"预警\"", "a'b'c\"d\"e",     "",               "&amp;<x>",        "tab\there",
    };
    Document d;
    Node root = d.appendChild(d.createElement("Sources"));
    for (size_t i = 0; i < names.size(); ++i) {
        Node a = root.appendChild(d.createElement("Alert"));
        a.setAttribute("name", names[i]);
        a.setAttribute("id", std::to_string(i));
    }
    // Also through a serialised and reloaded copy, as the documents arrive.
    Document reloaded = Loaded(d.xml());
    for (const Document* doc : {&d, &reloaded}) {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string path = "//Alert[@name=" + xml::XPathLiteral(names[i]) + "]";
            auto hits = doc->selectNodes(path);
            ASSERT_EQ(hits.size(), 1u) << path;
            EXPECT_EQ(hits[0].getAttribute("id"), std::to_string(i)) << path;
        }
    }
}

// --- escaping -------------------------------------------------------------

TEST(XmlEscape, TextBuiltWithItParsesBackToTheValue) {
    const std::string values[] = {"a&b", "<tag>", "O'Neil", "say \"hi\"", "line1\nline2\r\n\tend",
                                  "]]>", "预警 & 通知", "&amp;"};
    for (const auto& v : values) {
        const std::string e = xml::XmlEscape(v);
        Document d = Loaded("<r a='" + e + "' b=\"" + e + "\">" + e + "</r>");
        Node r = d.documentElement();
        EXPECT_EQ(r.getAttribute("a"), v);
        EXPECT_EQ(r.getAttribute("b"), v);
        EXPECT_EQ(r.text(), v);
    }
}

// --- loading --------------------------------------------------------------

TEST(XmlLoad, MalformedTextLeavesTheDocumentEmpty) {
    const std::string texts[] = {"", "abc", "<a>", "<a></b>", "<a/><b/>", "<?xml version='1.0'?>",
                                 "<a x='1' x='2'/>", "<a>&undefined;</a>", "\xff\xfe<a/>"};
    for (const auto& t : texts) {
        Document d = Loaded("<old><child/></old>");
        Node kept = d.documentElement();
        EXPECT_FALSE(d.loadXML(t)) << t;
        EXPECT_TRUE(d.documentElement().isNull()) << t;
        EXPECT_TRUE(d.childNodes().empty()) << t;
        EXPECT_EQ(d.xml(), "") << t;
        EXPECT_TRUE(d.selectNodes("//*").empty()) << t;
        EXPECT_NE(d.parseError().errorCode, 0) << t;
        EXPECT_FALSE(d.parseError().reason.empty()) << t;
        EXPECT_EQ(kept.xml(), "<old><child/></old>") << t;
    }
}

// Texts beyond what libxml2 reads whole (ten million bytes) load as any other.
TEST(XmlLoad, LargeTextsLoadAndTellTheirErrors) {
    std::string rows;
    for (int i = 0; rows.size() < 12'000'000; ++i)
        rows += "<AlertSchedule name='计划 " + std::to_string(i) + "' operate='NONE'><Schedule sequence='1'/></AlertSchedule>";
    Document d = Loaded("<?xml version='1.0' encoding='gbk'?><AlertConfig>" + rows + "</AlertConfig>");
    const auto all = d.descendantElements("AlertSchedule");
    ASSERT_GT(all.size(), 100'000u);
    EXPECT_EQ(all.back().getAttribute("name"), "计划 " + std::to_string(all.size() - 1));
    EXPECT_EQ(d.documentElement().lastChild().firstChild().getAttribute("sequence"), "1");

    Document broken;
    EXPECT_FALSE(broken.loadXML("<AlertConfig>" + rows + "<AlertSchedule></AlertConfig>"));
    EXPECT_NE(broken.parseError().errorCode, 0);
    EXPECT_FALSE(broken.parseError().reason.empty());
    EXPECT_TRUE(broken.documentElement().isNull());

    // A text node longer than libxml2 keeps is refused, not cut off with
    // all that follows it.
    Document cut;
    EXPECT_FALSE(cut.loadXML("<r><e>" + std::string(11'000'000, 'x') + "</e><f/></r>"));
    EXPECT_NE(cut.parseError().reason.find("huge text node"), std::string::npos) << cut.parseError().reason;
    EXPECT_TRUE(cut.documentElement().isNull());
}

TEST(XmlLoad, ErrorTellsWhereAndClearsOnSuccess) {
    Document d;
    EXPECT_FALSE(d.loadXML("<a>\n<b>\n</a>"));
    EXPECT_EQ(d.parseError().line, 3);
    EXPECT_NE(d.parseError().reason.find("b"), std::string::npos) << d.parseError().reason;
    EXPECT_TRUE(d.loadXML("<a/>"));
    EXPECT_EQ(d.parseError().errorCode, 0);
    EXPECT_EQ(d.parseError().reason, "");
}

TEST(XmlLoad, DeclaredEncodingOfATextIsIgnored) {
    const std::string decls[] = {"<?xml version='1.0' encoding='GBK'?>",
                                 "<?xml version='1.0' encoding='UTF-16' standalone='yes' ?>",
                                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", ""};
    for (const auto& decl : decls) {
        Document d = Loaded(decl + "<a n='预警'>操作员</a>");
        EXPECT_EQ(d.documentElement().getAttribute("n"), "预警") << decl;
        EXPECT_EQ(d.documentElement().text(), "操作员") << decl;
    }
}

TEST(XmlLoad, WhiteSpaceOnlyTextIsDropped) {
    Document d = Loaded("<r>\n  <a> x </a>\n  <b>  </b>\r\n\t<c xml:space='preserve'> <d> </d></c> y <e/></r>");
    Node r = d.documentElement();
    EXPECT_EQ(Names(r.childNodes()), (std::vector<std::string>{"a", "b", "c", "#text", "e"}));
    EXPECT_EQ(r.selectSingleNode("a").text(), " x ");
    EXPECT_FALSE(r.selectSingleNode("b").hasChildNodes());
    EXPECT_EQ(r.selectSingleNode("c").childNodes().size(), 2u);
    EXPECT_EQ(r.selectSingleNode("c/d").text(), " ");
    EXPECT_EQ(r.childNodes()[3].text(), " y ");

    // xml:space also as the document's own declarations default it.
    Document declared = Loaded(
        "<!DOCTYPE r [<!ATTLIST c xml:space (default|preserve) 'preserve'>]>"
        "<r> <c> <d> </d></c><e x:y='1' xmlns:x='u'> <f/></e></r>");
    EXPECT_EQ(Names(declared.documentElement().childNodes()), (std::vector<std::string>{"c", "e"}));
    EXPECT_EQ(declared.documentElement().selectSingleNode("c").childNodes().size(), 2u);
    EXPECT_EQ(Names(declared.documentElement().selectSingleNode("e").childNodes()), (std::vector<std::string>{"f"}));
}

// The loader keeps short texts inside their nodes; changing, copying and
// dropping them must work as for any other text.
TEST(XmlLoad, ShortAndLongTextsChangeAlike) {
    const std::string longer = "a value longer than any node could hold inside";
    Document d = Loaded("<r a='1' b='" + longer + "'>x<s>yy</s>" + longer + "</r>");
    Node r = d.documentElement();
    Node copy = r.cloneNode(true);
    r.setAttribute("a", longer);
    r.setAttribute("b", "2");
    r.childNodes()[0].setText(longer);
    r.selectSingleNode("s").setText("z");
    r.childNodes()[2].setText("w");
    EXPECT_EQ(r.xml(), "<r a=\"" + longer + "\" b=\"2\">" + longer + "<s>z</s>w</r>");
    EXPECT_EQ(copy.xml(), "<r a=\"1\" b=\"" + longer + "\">x<s>yy</s>" + longer + "</r>");
    r.removeChild(r.selectSingleNode("s"));
    copy.setText("");
    EXPECT_EQ(copy.xml(), "<r a=\"1\" b=\"" + longer + "\"/>");
}

TEST(XmlLoad, NoOutsideEntityIsRead) {
    support::TempRoot root;
    auto secret = root.write("secret.txt", "SECRET");
    Document d;
    const std::string text = "<!DOCTYPE r [<!ENTITY e SYSTEM 'file://" + secret.string() + "'>]><r>&e;</r>";
    d.loadXML(text);
    EXPECT_EQ(d.xml().find("SECRET"), std::string::npos);
    if (Node r = d.documentElement()) {
        EXPECT_EQ(r.text(), "");
    }
}

TEST(XmlLoad, FilesResolveCaseAndReportMissingOnes) {
    support::TempRoot root;
    root.write("system/TaskConfig.xml", "<?xml version='1.0' encoding='UTF-8'?><AlertConfig/>");
    Document d;
    EXPECT_TRUE(d.load(root.path() / "SYSTEM/taskconfig.xml"));
    EXPECT_EQ(d.documentElement().nodeName(), "AlertConfig");
    EXPECT_FALSE(d.load(root.path() / "system/TaskSource.xml"));
    EXPECT_TRUE(d.documentElement().isNull());
    EXPECT_FALSE(d.parseError().reason.empty());
}

// A file's declared encoding is what it is written in.
TEST(XmlLoad, FileInItsDeclaredEncoding) {
    support::TempRoot root;
    // "预警" in GBK.
    auto p = root.write("system/gbk.xml", "<?xml version='1.0' encoding='GBK'?><a>\xD4\xA4\xBE\xAF</a>");
    Document d;
    ASSERT_TRUE(d.load(p)) << d.parseError().reason;
    EXPECT_EQ(d.documentElement().text(), "预警");
}

// --- serialisation --------------------------------------------------------

struct ScheduleValues {
    std::string name = "库存'预警\"日报";
    std::string source = "KC_STOCK";
    std::string state = "启动";
    std::string description = "每天 8:30 & <检查>";
};

// An AlertSchedule as the editor and the add command build it.
Node BuildSchedule(Document& d, const ScheduleValues& v) {
    Node s = d.createElement("AlertSchedule");
    s.setAttribute("name", v.name);
    s.setAttribute("source", v.source);
    s.setAttribute("state", v.state);
    s.setAttribute("description", v.description);
    s.setAttribute("creator", "demo");
    s.setAttribute("account", "001");
    s.setAttribute("year", "2024");
    Node sched = s.appendChild(d.createElement("Schedule"));
    sched.setAttribute("sequence", "1");
    sched.setAttribute("type", "天");
    sched.setAttribute("interrupted", "忽略");
    Node next = sched.appendChild(d.createElement("Next"));
    Node prev = sched.appendChild(d.createElement("Prev"));
    const char* parts[] = {"year", "month", "day", "hour", "minute"};
    const char* nextValues[] = {"2024", "5", "1", "8", "30"};
    for (int i = 0; i < 5; ++i) {
        next.setAttribute(parts[i], nextValues[i]);
        prev.setAttribute(parts[i], "0");
    }
    Node notify = s.appendChild(d.createElement("Notify"));
    notify.setAttribute("mail", "checked");
    notify.setAttribute("sms", "unchecked");
    notify.setAttribute("infocenter", "checked");
    Node op = notify.appendChild(d.createElement("Object"));
    op.setAttribute("type", "operator");
    op.setAttribute("all", "unchecked");
    op.setAttribute("ids", "u1,u2");
    op.setAttribute("GroupIDs", "r1");
    op.setAttribute("ExUserIDs", "");
    Node cust = notify.appendChild(d.createElement("Object"));
    cust.setAttribute("type", "customer");
    cust.setAttribute("all", "checked");
    cust.setAttribute("ids", "");
    s.setAttribute("DataSource", "srv");
    s.setAttribute("ConnString", "driver=sqlite;database=a'b");
    s.setAttribute("operate", "ADD");
    return s;
}

TEST(XmlSerialise, ScheduleDocumentRoundTrips) {
    support::TempRoot root;
    Document d = Loaded("<?xml version='1.0' encoding='UTF-8'?><AlertConfig/>");
    ScheduleValues v;
    d.documentElement().appendChild(BuildSchedule(d, v));
    Node comm = d.documentElement().appendChild(d.createElement("Communication"));
    comm.appendChild(d.createElement("Sms")).setAttribute("server", "10.0.0.5");

    const std::string text = d.xml();
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?><AlertConfig><AlertSchedule name=", 0), 0u) << text;
    EXPECT_NE(text.find("<Next year=\"2024\" month=\"5\" day=\"1\" hour=\"8\" minute=\"30\"/>"
                        "<Prev year=\"0\" month=\"0\" day=\"0\" hour=\"0\" minute=\"0\"/></Schedule>"),
              std::string::npos)
        << text;

    Document back = Loaded(text);
    EXPECT_EQ(back.xml(), text);
    d.save(root.path() / "system/TaskConfig.xml");
    const std::string file = sys::ReadFile(root.path() / "system/TaskConfig.xml");
    EXPECT_EQ(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + text.substr(std::string("<?xml version=\"1.0\"?>").size()));
    Document fromFile;
    ASSERT_TRUE(fromFile.load(root.path() / "system/TaskConfig.xml"));
    EXPECT_EQ(fromFile.xml(), text);

    for (const Document* doc : {&back, &fromFile}) {
        Node s = doc->selectSingleNode("//AlertSchedule[@name=" + xml::XPathLiteral(v.name) + "]");
        ASSERT_FALSE(s.isNull());
        EXPECT_EQ(s.getAttribute("description"), v.description);
        EXPECT_EQ(s.getAttribute("ConnString"), "driver=sqlite;database=a'b");
        EXPECT_EQ(s.selectSingleNode("Schedule/@type").text(), "天");
        EXPECT_EQ(s.selectSingleNode("Schedule/Next/@minute").text(), "30");
        EXPECT_EQ(s.selectSingleNode("Notify/Object[@type='operator']/@ids").text(), "u1,u2");
        EXPECT_EQ(s.selectSingleNode("Notify/Object[@type='operator']").getAttribute("ExUserIDs"), "");
        EXPECT_EQ(doc->selectSingleNode("//Communication/Sms/@server").text(), "10.0.0.5");
    }
}

TEST(XmlSerialise, DeclarationOnlyWhenTheDocumentHasOne) {
    support::TempRoot root;
    struct Case { std::string text, xml, file; };
    const Case cases[] = {
        {"<a/>", "<a/>", "<a/>"},
        {"<?xml version='1.0' encoding='utf-8' ?><a/>", "<?xml version=\"1.0\"?><a/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?><a/>",
         "<?xml version=\"1.0\" standalone=\"yes\"?><a/>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>"},
        {"<?xml version='1.0'?><!--c--><a><![CDATA[x<y]]>&amp;<?p d?></a>",
         "<?xml version=\"1.0\"?><!--c--><a><![CDATA[x<y]]>&amp;<?p d?></a>",
         "<?xml version=\"1.0\"?><!--c--><a><![CDATA[x<y]]>&amp;<?p d?></a>"},
    };
    for (const auto& c : cases) {
        Document d = Loaded(c.text);
        EXPECT_EQ(d.xml(), c.xml);
        d.save(root.path() / "out.xml");
        EXPECT_EQ(sys::ReadFile(root.path() / "out.xml"), c.file);
    }
}

// The log viewer's page: a fixed text, lines appended, saved with its
// declaration and style sheet instruction.
TEST(XmlSerialise, PageDocumentWithStyleSheetInstruction) {
    support::TempRoot root;
    Document d = Loaded("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?><document/>");
    Node page = d.selectSingleNode("//document");
    for (const char* line : {"[2024-05-01 08:30:00]成功", "[2024-05-02]a<b"}) {
        Node l = d.createElement("Line");
        l.setText(line);
        page.appendChild(l);
    }
    d.save(root.path() / "install/Alert_client.xml");
    EXPECT_EQ(sys::ReadFile(root.path() / "install/Alert_client.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?>"
              "<document><Line>[2024-05-01 08:30:00]成功</Line><Line>[2024-05-02]a&lt;b</Line></document>");
    Node pi = d.selectSingleNode("processing-instruction('xml-stylesheet')");
    ASSERT_FALSE(pi.isNull());
    EXPECT_EQ(pi.nodeType(), xml::NodeType::ProcessingInstruction);
    EXPECT_EQ(pi.text(), "type=\"text/xsl\" href=\"alert.xsl\"");
}

TEST(XmlSerialise, CreatedInstructionsAndDeclaration) {
    support::TempRoot root;
    Document d;
    Node r = d.appendChild(d.createElement("document"));
    d.insertBefore(d.createProcessingInstruction("xml-stylesheet", "type=\"text/xsl\" href=\"alert.xsl\""), r);
    d.insertBefore(d.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"GB2312\""), d.node().firstChild());
    EXPECT_EQ(d.xml(), "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?><document/>");
    d.save(root.path() / "p.xml");
    EXPECT_EQ(sys::ReadFile(root.path() / "p.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?><document/>");
    EXPECT_THROW(d.createProcessingInstruction("bad name", ""), com::Error);
    EXPECT_THROW(d.createProcessingInstruction("p", "a?>b"), com::Error);
}

// The execution request: a declaration text followed by an element's own
// serialisation, which therefore carries none.
TEST(XmlSerialise, ElementTextJoinsADeclaration) {
    Document d = Loaded("<?xml version='1.0'?><AlertConfig><AlertSchedule name='n'><Schedule/></AlertSchedule></AlertConfig>");
    Node s = d.selectSingleNode("//AlertSchedule");
    EXPECT_EQ(s.xml(), "<AlertSchedule name=\"n\"><Schedule/></AlertSchedule>");
    Document request = Loaded("<?xml version='1.0' encoding='utf-8' ?>" + s.cloneNode(true).xml());
    EXPECT_EQ(request.documentElement().getAttribute("name"), "n");
}

TEST(XmlSave, FailedWriteKeepsTheOldFile) {
    support::TempRoot root;
    auto path = root.write("system/TaskConfig.xml", "<old/>");
    Document d = Loaded("<new/>");
    sys::InjectWriteFailure(sys::WriteStage::Rename);
    try {
        d.save(path);
        ADD_FAILURE() << "save succeeded";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kPathFileAccess);
    }
    sys::InjectWriteFailure(std::nullopt);
    EXPECT_EQ(sys::ReadFile(path), "<old/>");
    d.save(root.path() / "SYSTEM/taskconfig.XML");  // the existing file, in its own spelling
    EXPECT_EQ(sys::ReadFile(path), "<new/>");
}

TEST(XmlSave, AScratchFileHoldsWhatADurableOneHolds) {
    support::TempRoot root;
    Document d = Loaded("<?xml version='1.0' encoding='gb2312'?><?xml-stylesheet type='text/xsl' href='a.xsl'?>"
                        "<document><Line>[2024-06-18]一 &amp; 二</Line></document>");
    const auto durable = root.write("Components/durable.xml", "");
    const auto scratch = root.write("Components/Scratch.xml", "an older and longer page");
    d.save(durable);
    d.save(root.path() / "components/scratch.XML", Document::SaveMode::Scratch);   // found in its own spelling
    EXPECT_EQ(sys::ReadFile(scratch), sys::ReadFile(durable));
    EXPECT_EQ(Loaded(sys::ReadFile(scratch)).xml(), d.xml());
}

// --- text XML cannot hold ---------------------------------------------------

// Each call that stores text, on a fresh document with one node of each kind.
struct StoringCall {
    const char* what;
    bool name;  // the text is a name: no blanks, no U+FFFD
    void (*store)(Document& d, const std::string& text);
};

const StoringCall kStoringCalls[] = {
    {"setAttribute value (new)", false, [](Document& d, const std::string& t) { d.documentElement().setAttribute("n", t); }},
    {"setAttribute value (existing)", false, [](Document& d, const std::string& t) { d.documentElement().setAttribute("a", t); }},
    {"setAttribute name", true, [](Document& d, const std::string& t) { d.documentElement().setAttribute(t, "v"); }},
    {"createElement", true, [](Document& d, const std::string& t) { d.createElement(t); }},
    {"createTextNode", false, [](Document& d, const std::string& t) { d.createTextNode(t); }},
    {"createProcessingInstruction target", true, [](Document& d, const std::string& t) { d.createProcessingInstruction(t, "d"); }},
    {"createProcessingInstruction data", false, [](Document& d, const std::string& t) { d.createProcessingInstruction("p", t); }},
    {"setText element", false, [](Document& d, const std::string& t) { d.documentElement().setText(t); }},
    {"setText attribute", false, [](Document& d, const std::string& t) { d.selectSingleNode("/r/@a").setText(t); }},
    {"setText text", false, [](Document& d, const std::string& t) { d.selectSingleNode("/r/text()").setText(t); }},
    {"setText CDATA", false, [](Document& d, const std::string& t) { d.selectSingleNode("/r/c/text()").setText(t); }},
    {"setText comment", false, [](Document& d, const std::string& t) { d.selectSingleNode("/r/comment()").setText(t); }},
    {"setText instruction", false, [](Document& d, const std::string& t) { d.selectSingleNode("/r/processing-instruction()").setText(t); }},
};

const char* const kEveryKindOfNode = "<r a='1'>x<c><![CDATA[d]]></c><!--m--><?p q?></r>";

TEST(XmlUnfitText, RefusedAtEveryCallThatStoresIt) {
    struct Bad {
        std::string text, reason;
    };
    const Bad bad[] = {
        {"a\x01" "b", "U+0001 at byte 2"},
        {std::string("ab\0", 3), "U+0000 at byte 3"},
        {"\x1B[0m", "U+001B at byte 1"},
        {"a\x7F", "U+007F at byte 2"},
        {"预\xC2\x85", "U+0085 at byte 4"},
        {"\xEF\xBF\xBF", "U+FFFF at byte 1"},
        {"ab\xFF", "not valid UTF-8 at byte 3"},
        {"caf\xE9", "not valid UTF-8 at byte 4"},
        {"\xED\xA0\x80", "not valid UTF-8 at byte 1"},
        {"预\xE8\xAD", "not valid UTF-8 at byte 4"},
    };
    for (const auto& call : kStoringCalls) {
        for (const auto& b : bad) {
            Document d = Loaded(kEveryKindOfNode);
            const std::string before = d.xml();
            try {
                call.store(d, b.text);
                ADD_FAILURE() << call.what << " stored " << b.reason;
            } catch (const com::Error& e) {
                EXPECT_EQ(e.number(), xml::kXmlError) << call.what;
                EXPECT_NE(e.description().find("cannot be stored in XML"), std::string::npos) << e.description();
                EXPECT_NE(e.description().find(b.reason), std::string::npos) << call.what << ": " << e.description();
            }
            EXPECT_EQ(d.xml(), before) << call.what << " changed the document";
        }
        // Tab and line breaks, and the same text once mended, are taken.
        Document d = Loaded(kEveryKindOfNode);
        if (call.name) {
            EXPECT_NO_THROW(call.store(d, xml::MendText("预\x01警"))) << call.what;
        } else {
            EXPECT_NO_THROW(call.store(d, "a\tb\nc\r\n")) << call.what;
            EXPECT_NO_THROW(call.store(d, xml::MendText("预\x01警\xFF"))) << call.what;
        }
        EXPECT_TRUE(Document().loadXML(d.xml())) << call.what << ": " << d.xml();
    }
}

TEST(XmlUnfitText, MarkupThatWouldEndTheNodeIsRefused) {
    struct Case {
        const char* what;
        const char* xpath;
        std::string text;
    };
    const Case cases[] = {
        {"comment with --", "/r/comment()", "a--b"},
        {"comment ending in -", "/r/comment()", "a-"},
        {"CDATA with its end", "/r/c/text()", "a]]>b"},
        {"instruction with its end", "/r/processing-instruction()", "a?>b"},
    };
    for (const auto& c : cases) {
        Document d = Loaded(kEveryKindOfNode);
        EXPECT_THROW(d.selectSingleNode(c.xpath).setText(c.text), com::Error) << c.what;
        EXPECT_TRUE(Document().loadXML(d.xml())) << c.what;
    }
    Document d = Loaded(kEveryKindOfNode);
    d.selectSingleNode("/r/comment()").setText("a-b - c");
    d.selectSingleNode("/r/c/text()").setText("a]]b>");
    EXPECT_EQ(d.xml(), "<r a=\"1\">x<c><![CDATA[a]]b>]]></c><!--a-b - c--><?p q?></r>");
    EXPECT_TRUE(Document().loadXML(d.xml()));
}

// A schedule renamed to a text with a control character: the rename fails
// with a message that says why, and the file saved afterwards still loads
// with every schedule in it.
TEST(XmlUnfitText, ScheduleDocumentStaysLoadable) {
    support::TempRoot root;
    Document d = Loaded("<?xml version='1.0' encoding='UTF-8'?><AlertConfig/>");
    ScheduleValues v;
    Node first = d.documentElement().appendChild(BuildSchedule(d, v));
    v.name = "应收日报";
    d.documentElement().appendChild(BuildSchedule(d, v));
    try {
        first.setAttribute("name", "库存\x07日报");
        ADD_FAILURE() << "the name was stored";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.description(),
                  "the value of the attribute 'name' cannot be stored in XML: it holds the character U+0007 at byte 7");
    }
    const auto path = root.path() / "system/TaskConfig.xml";
    d.save(path);
    Document back;
    ASSERT_TRUE(back.load(path)) << back.parseError().reason;
    EXPECT_EQ(Names(back.selectNodes("//AlertSchedule")),
              (std::vector<std::string>{ScheduleValues().name, "应收日报"}));
}

// --- attributes and text --------------------------------------------------

TEST(XmlAttributes, MissingIsNotEmpty) {
    Document d = Loaded("<a empty='' v='1'/>");
    Node a = d.documentElement();
    EXPECT_EQ(a.getAttribute("empty"), std::optional<std::string>(""));
    EXPECT_EQ(a.getAttribute("none"), std::nullopt);
    EXPECT_TRUE(a.hasAttribute("empty"));
    EXPECT_FALSE(a.hasAttribute("none"));
    EXPECT_FALSE(a.hasAttribute("V"));  // names keep their case
    a.setAttribute("v", "2");
    a.setAttribute("w", "x&y");
    a.removeAttribute("empty");
    a.removeAttribute("none");
    EXPECT_EQ(a.xml(), "<a v=\"2\" w=\"x&amp;y\"/>");
    EXPECT_EQ(Names(a.attributes()), (std::vector<std::string>{"v", "w"}));
    EXPECT_THROW(a.setAttribute("1bad", "x"), com::Error);
    EXPECT_THROW(a.firstChild().setAttribute("x", "y"), com::Error);  // an empty node
}

TEST(XmlAttributes, RemovedAttributeNodeStaysReadable) {
    Document d = Loaded("<a k='v'/>");
    Node attr = d.selectSingleNode("/a/@k");
    d.documentElement().removeAttribute("k");
    EXPECT_FALSE(d.documentElement().hasAttribute("k"));
    EXPECT_EQ(attr.text(), "v");
    EXPECT_EQ(attr.nodeName(), "k");
    EXPECT_TRUE(attr.parentNode().isNull());
}

TEST(XmlText, SetTextReplacesChildrenThatStayReadable) {
    Document d = Loaded("<a>x<b>y</b><c/></a>");
    Node a = d.documentElement();
    Node b = a.selectSingleNode("b");
    a.setText("新 & <文本>");
    EXPECT_EQ(a.xml(), "<a>新 &amp; &lt;文本&gt;</a>");
    EXPECT_EQ(b.xml(), "<b>y</b>");
    EXPECT_TRUE(b.parentNode().isNull());
    a.setText("");
    EXPECT_EQ(a.xml(), "<a/>");
}

TEST(XmlText, AdjacentTextNodesStaySeparate) {
    Document d = Loaded("<a/>");
    Node a = d.documentElement();
    Node t1 = a.appendChild(d.createTextNode("one"));
    Node t2 = a.appendChild(d.createTextNode("two"));
    Node t0 = a.insertBefore(d.createTextNode("zero"), t1);
    EXPECT_EQ(a.childNodes().size(), 3u);
    EXPECT_EQ(a.text(), "zeroonetwo");
    t2.setText("2");
    EXPECT_EQ(t0.text() + t1.text() + t2.text(), "zeroone2");
}

TEST(XmlText, OfEachKindOfNode) {
    Document d = Loaded("<?xml version='1.0'?><r a='1'>x<!--c--><?p d?><b>y</b></r>");
    Node r = d.documentElement();
    EXPECT_EQ(r.text(), "xy");
    EXPECT_EQ(d.node().text(), "xy");
    EXPECT_EQ(r.selectSingleNode("comment()").text(), "c");
    EXPECT_EQ(r.selectSingleNode("processing-instruction()").text(), "d");
    EXPECT_EQ(d.node().nodeName(), "#document");
    EXPECT_EQ(r.firstChild().nodeName(), "#text");
    EXPECT_EQ(r.firstChild().nodeType(), xml::NodeType::Text);
    EXPECT_EQ(d.node().firstChild().nodeName(), "xml");
    EXPECT_THROW(d.node().setText("x"), com::Error);
}

// --- XPath -----------------------------------------------------------------

TEST(XmlXPath, RelativeToTheNodeAndOnDetachedCopies) {
    Document d = Loaded("<c><AlertSchedule name='a'><Schedule sequence='2'><Next year='2024'/></Schedule></AlertSchedule>"
                        "<AlertSchedule name='b' operate='DELETE'/><AlertSchedule name='c' operate='ADD'/></c>");
    EXPECT_EQ(Names(d.selectNodes("//AlertSchedule[@operate!='DELETE']")), (std::vector<std::string>{"c"}));
    Node a = d.selectSingleNode("//AlertSchedule");
    EXPECT_EQ(a.selectSingleNode("@name").text(), "a");
    EXPECT_EQ(a.selectSingleNode("Schedule/Next/@year").text(), "2024");
    EXPECT_TRUE(a.selectSingleNode("Next").isNull());
    EXPECT_TRUE(a.selectSingleNode("@missing").isNull());

    Node copy = a.cloneNode(true);
    copy.selectSingleNode("Schedule").setAttribute("sequence", "5");
    EXPECT_EQ(copy.selectSingleNode("Schedule/@sequence").text(), "5");
    EXPECT_EQ(a.selectSingleNode("Schedule/@sequence").text(), "2");
    Node removed = d.documentElement().removeChild(a);
    EXPECT_EQ(removed.selectSingleNode("Schedule/Next/@year").text(), "2024");
}

TEST(XmlXPath, DescendantElementsSelectWhatTheDescendantPathSelects) {
    // Nested, namespaced, prefixed, beside comments and text; from the
    // document, from an element (not itself), from a detached copy.
    Document d = Loaded(
        "<?xml version='1.0'?><!--c--><r xmlns:p='urn:p'><a name='1'><a name='2'/>t<b><a name='3'/></b></a>"
        "<p:a name='p'/><a xmlns='urn:d' name='d'/><x><!--a--><?a x?><a name='4'><c/></a></x><a name='5'/></r>");
    struct Case {
        Node from;
        std::string path;
    };
    Node first = d.selectSingleNode("//a");
    const Case cases[] = {
        {d.node(), "//a"}, {first, ".//a"}, {d.selectSingleNode("//x"), ".//a"}, {d.selectSingleNode("//c"), ".//a"},
        {first.cloneNode(true), ".//a"}, {d.node(), "//c"}, {d.node(), "//r"},
    };
    for (const Case& c : cases) {
        const std::string name = c.path.substr(c.path.rfind('/') + 1);
        EXPECT_EQ(Names(c.from.descendantElements(name)), Names(c.from.selectNodes(c.path)))
            << c.path << " from " << c.from.nodeName();
    }
    EXPECT_EQ(Names(d.descendantElements("a")), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(first.selectSingleNode("@name").descendantElements("a").empty()) << "an attribute holds none";
}

TEST(XmlAttributes, SeveralReadInOnePassAsOneByOne) {
    Document d = Loaded("<r xmlns:p='urn:p'><e a='1' p:a='2' b='x&amp;y' empty='' pa='3'/></r>");
    Node e = d.selectSingleNode("//e");
    e.setAttribute("late", "4");
    const std::vector<std::string_view> names = {"a", "p:a", "b", "empty", "missing", "late", "p", "pa", "p:", "A"};
    const auto together = e.getAttributes({"a", "p:a", "b", "empty", "missing", "late", "p", "pa", "p:", "A"});
    ASSERT_EQ(together.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(together[i], e.getAttribute(names[i])) << names[i];
    EXPECT_EQ(together[1], std::optional<std::string>("2"));
    EXPECT_EQ(together[2], std::optional<std::string>("x&y"));
    EXPECT_EQ(together[4], std::nullopt);
    EXPECT_EQ(together[6], std::nullopt) << "a prefix alone names no attribute";
    // Not an element: nothing found.
    EXPECT_EQ(e.selectSingleNode("@a").getAttributes({"a"}), (std::vector<std::optional<std::string>>{std::nullopt}));
}

TEST(XmlChanges, EveryChangeMovesTheCountAndReadingDoesNot) {
    Document d = Loaded("<r><a x='1'>t</a><b/></r>");
    Node a = d.selectSingleNode("//a");
    Node b = d.selectSingleNode("//b");
    struct Case {
        const char* what;
        std::function<void()> act;
        bool changes;
    };
    const Case cases[] = {
        {"reading", [&] { (void)d.xml(); (void)a.getAttributes({"x"}); (void)d.descendantElements("a"); (void)d.selectNodes("//*"); }, false},
        {"a new node alone", [&] { (void)d.createElement("c"); }, false},
        {"setAttribute", [&] { a.setAttribute("x", "2"); }, true},
        {"removeAttribute", [&] { a.removeAttribute("x"); }, true},
        {"setText", [&] { a.setText("u"); }, true},
        {"appendChild", [&] { b.appendChild(d.createElement("c")); }, true},
        {"insertBefore", [&] { d.documentElement().insertBefore(d.createElement("z"), a); }, true},
        {"removeChild", [&] { d.documentElement().removeChild(b); }, true},
        {"loadXML", [&] { Document other; other.loadXML("<x/>"); }, true},
        {"loadXML that fails", [&] { Document other; other.loadXML("<x"); }, true},
    };
    for (const Case& c : cases) {
        const std::uint64_t before = xml::ChangeCount();
        c.act();
        EXPECT_EQ(xml::ChangeCount() != before, c.changes) << c.what;
    }
}

TEST(XmlXPath, InvalidExpressionsFail) {
    Document d = Loaded("<a/>");
    for (const char* bad : {"//a[", "", "count(//a)", "@", "//a[@n=concat('x')]]"}) {
        try {
            d.selectNodes(bad);
            ADD_FAILURE() << bad;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), xml::kXmlError) << bad;
            EXPECT_FALSE(e.description().empty()) << bad;
        }
    }
}

TEST(XmlXPath, EachQueryStandsAloneWhateverRanBefore) {
    auto first = std::make_unique<Document>(Loaded("<r><i name='1'/><i name='2'/><i name='3'/></r>"));
    Document second = Loaded("<s xmlns:p='urn:p'><i name='a'><i name='b'/></i><p:i name='c'/></s>");
    const Node inner = second.selectSingleNode("/s/i");
    // In turn over two documents, after a failure, a position, a context
    // node and a prefix, and after the first document is gone.
    struct Step {
        const Document* doc;   // nullptr: from `inner`
        const char* xpath;
        std::vector<std::string> names;
    };
    const std::vector<Step> steps = {
        {first.get(), "//i[last()]", {"3"}}, {&second, "//i", {"a", "b"}},   {nullptr, "i", {"b"}},
        {first.get(), "i", {}},              {first.get(), "//i[2]", {"2"}}, {&second, "i[position() = 2]", {}},
        {nullptr, "../*", {"a", "c"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.xpath);
        EXPECT_EQ(Names(step.doc ? step.doc->selectNodes(step.xpath) : inner.selectNodes(step.xpath)), step.names);
        EXPECT_THROW(second.selectNodes("//p:i"), com::Error) << "the document's prefixes are not the query's";
    }
    first.reset();
    EXPECT_EQ(Names(second.selectNodes("(//i)[last()]")), (std::vector<std::string>{"b"}));
}

TEST(XmlXPath, NodeListIsASnapshot) {
    Document d = Loaded("<r><i name='1'/><i name='2'/><i name='3'/></r>");
    auto list = d.selectNodes("//i");
    Node r = d.documentElement();
    r.removeChild(list[1]);
    r.appendChild(d.createElement("i")).setAttribute("name", "4");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Names(d.selectNodes("//i")), (std::vector<std::string>{"1", "3", "4"}));
}

// --- tree operations ----------------------------------------------------

TEST(XmlTree, CloneCopiesIntoNoTree) {
    Document d = Loaded("<r><s name='a' x='1'><t/></s></r>");
    Node s = d.selectSingleNode("//s");
    Node deep = s.cloneNode(true);
    Node shallow = s.cloneNode(false);
    EXPECT_EQ(deep.xml(), "<s name=\"a\" x=\"1\"><t/></s>");
    EXPECT_EQ(shallow.xml(), "<s name=\"a\" x=\"1\"/>");
    EXPECT_TRUE(deep.parentNode().isNull());
    EXPECT_TRUE(deep.ownerDocument() == d);
    EXPECT_EQ(d.selectNodes("//s").size(), 1u);
    Node attrCopy = s.selectSingleNode("@x").cloneNode(false);
    EXPECT_EQ(attrCopy.xml(), "x=\"1\"");

    // A copy of the document node is a document of its own.
    Node docCopy = d.node().cloneNode(true);
    EXPECT_EQ(docCopy.xml(), d.xml());
    docCopy.selectSingleNode("//s").setAttribute("y", "2");
    docCopy.firstChild().removeChild(docCopy.selectSingleNode("//s"));
    EXPECT_FALSE(d.selectSingleNode("//s").hasAttribute("y"));
    EXPECT_FALSE(docCopy.ownerDocument() == d);
    EXPECT_EQ(docCopy.xml(), "<r/>");
}

// The edit command: the schedule is taken out, its copy edited, and either
// the copy or the original goes back as the last child.
TEST(XmlTree, EditedScheduleEndsLast) {
    for (bool confirmed : {true, false}) {
        Document d = Loaded("<c><AlertSchedule name='a'/><AlertSchedule name='b'/><AlertSchedule name='c'/></c>");
        Node root = d.documentElement();
        Node taken = root.removeChild(d.selectSingleNode("//AlertSchedule[@name='a']"));
        Node edited = taken.cloneNode(true);
        edited.setAttribute("operate", "UPDATE");
        root.appendChild(confirmed ? edited : taken);
        EXPECT_EQ(Names(d.selectNodes("//AlertSchedule")), (std::vector<std::string>{"b", "c", "a"}));
        EXPECT_EQ(root.lastChild().hasAttribute("operate"), confirmed);
    }
}

TEST(XmlTree, InsertMovesAndChecksPlace) {
    Document d = Loaded("<r><a/><b/><c/></r>");
    Node r = d.documentElement();
    Node a = r.selectSingleNode("a"), b = r.selectSingleNode("b"), c = r.selectSingleNode("c");
    r.insertBefore(c, a);
    EXPECT_EQ(r.xml(), "<r><c/><a/><b/></r>");
    r.insertBefore(a, Node());
    EXPECT_EQ(r.xml(), "<r><c/><b/><a/></r>");
    b.appendChild(c);
    EXPECT_EQ(r.xml(), "<r><b><c/></b><a/></r>");
    EXPECT_TRUE(c.parentNode() == b);
    r.insertBefore(a, a);
    EXPECT_EQ(r.xml(), "<r><b><c/></b><a/></r>");
    EXPECT_TRUE(b.nextSibling() == a);
    EXPECT_TRUE(a.previousSibling() == b);

    EXPECT_THROW(c.appendChild(b), com::Error);           // its own ancestor
    EXPECT_THROW(b.appendChild(b), com::Error);
    EXPECT_THROW(r.insertBefore(d.createElement("x"), c), com::Error);  // c is no child of r
    EXPECT_THROW(r.removeChild(c), com::Error);
    EXPECT_THROW(d.appendChild(d.createElement("second")), com::Error);
    EXPECT_THROW(d.appendChild(d.createTextNode("t")), com::Error);
    EXPECT_THROW(r.appendChild(r.selectSingleNode("@x")), com::Error);  // empty node
    EXPECT_THROW(r.appendChild(d.node()), com::Error);
    EXPECT_THROW(d.createElement("no spaces"), com::Error);
    EXPECT_EQ(r.xml(), "<r><b><c/></b><a/></r>");
}

TEST(XmlTree, NodeOfAnotherDocumentIsCopiedIn) {
    Document budget = Loaded("<BudgetManager><NotConfigSource>YD_1</NotConfigSource></BudgetManager>");
    Document request = Loaded("<AlertSchedule/>");
    Node theirs = budget.documentElement();
    Node mine = request.documentElement().appendChild(theirs);
    EXPECT_FALSE(mine == theirs);
    EXPECT_TRUE(mine.ownerDocument() == request);
    EXPECT_EQ(request.xml(), "<AlertSchedule><BudgetManager><NotConfigSource>YD_1</NotConfigSource></BudgetManager></AlertSchedule>");
    EXPECT_EQ(budget.xml(), "<BudgetManager><NotConfigSource>YD_1</NotConfigSource></BudgetManager>");
}

TEST(XmlTree, NullNodeIsObjectRequired) {
    Node none;
    EXPECT_TRUE(none.isNull());
    try {
        none.text();
        ADD_FAILURE();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kObjectRequired);
    }
    EXPECT_THROW(none.selectNodes("a"), com::Error);
}

// --- lifetime (run under the address sanitizer) ---------------------------

TEST(XmlLifetime, NodesOutliveReloadAndRelease) {
    Node kept, attr;
    xml::NodeList list;
    {
        Document d = Loaded("<Sources><Alert name='a'><Notify><Object type='t'/></Notify></Alert></Sources>");
        kept = d.selectSingleNode("//Alert");
        attr = d.selectSingleNode("//Object/@type");
        list = d.selectNodes("//*");
        EXPECT_TRUE(d.loadXML("<Sources><Alert name='new'/></Sources>"));
        EXPECT_EQ(d.selectSingleNode("//Alert/@name").text(), "new");
        EXPECT_EQ(kept.getAttribute("name"), "a");
        EXPECT_FALSE(kept.ownerDocument() == d);
        EXPECT_FALSE(d.loadXML("<broken"));
        EXPECT_EQ(kept.selectSingleNode("Notify/Object/@type").text(), "t");
    }
    EXPECT_EQ(kept.xml(), "<Alert name=\"a\"><Notify><Object type=\"t\"/></Notify></Alert>");
    EXPECT_EQ(attr.text(), "t");
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front().nodeName(), "Sources");
    Document old = kept.ownerDocument();
    EXPECT_EQ(old.documentElement().nodeName(), "Sources");
    kept.setAttribute("name", "changed");
    EXPECT_EQ(old.selectSingleNode("//Alert/@name").text(), "changed");
}

TEST(XmlLifetime, DetachedNodesLiveWhileReferenced) {
    Node grandchild;
    Node moved;
    {
        Document d = Loaded("<r><a><b><c>x</c></b></a><z/></r>");
        Node a = d.documentElement().removeChild(d.selectSingleNode("/r/a"));
        grandchild = a.selectSingleNode("b/c");
        // The removed subtree stays whole while any node in it is referenced.
        a = Node();
        EXPECT_EQ(grandchild.parentNode().parentNode().nodeName(), "a");
        // Out of a copy into the tree; the copy itself is then dropped.
        Node copy = d.selectSingleNode("/r/z").cloneNode(true);
        Node inner = copy.appendChild(d.createElement("inner"));
        moved = d.documentElement().appendChild(inner);
        copy = Node();
        EXPECT_EQ(d.xml(), "<r><z/><inner/></r>");
        // Created and dropped without ever being inserted.
        d.createElement("never").appendChild(d.createElement("below"));
    }
    EXPECT_EQ(grandchild.text(), "x");
    EXPECT_EQ(moved.parentNode().nodeName(), "r");
}

// A node that leaves the element declaring its namespace keeps a binding of
// its own, so freeing that element cannot leave it pointing into freed memory.
TEST(XmlLifetime, NamespacesFollowRemovedNodes) {
    Document d = Loaded("<r><h xmlns:p='urn:p'><p:e p:a='1'/></h></r>");
    Node e = d.selectSingleNode("//*[local-name()='e']");
    Node h = e.parentNode();
    h.removeChild(e);
    d.documentElement().removeChild(h);
    h = Node();
    EXPECT_EQ(e.nodeName(), "p:e");
    const std::string text = e.xml();
    EXPECT_NE(text.find("xmlns:p=\"urn:p\""), std::string::npos) << text;
    EXPECT_EQ(Loaded(text).documentElement().nodeName(), "p:e");
}

}  // namespace
