#include <xml/Stream.h>

#include <support/TempRoot.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What a reader learns of an element: its attributes, itself written whole
// and without its marker.
std::string Seen(std::initializer_list<std::optional<std::string>> attributes, const std::string& whole,
                 const std::string& unmarked) {
    std::string s;
    for (const auto& a : attributes) s += a ? "[" + *a + "]" : "-";
    return s + "|" + whole + "|" + unmarked;
}

std::vector<std::string> Streamed(const std::string& text, bool& parsed, xml::ParseError& error) {
    std::vector<std::string> seen;
    parsed = xml::ReadElements(text, "e", [&](const xml::StreamElement& el) {
        const auto v = el.getAttributes({"name", "a", "operate"});
        EXPECT_EQ(el.getAttribute("a"), v[1]);
        seen.push_back(Seen({v[0], v[1], v[2]}, el.xml(), el.xml("operate")));
    }, error);
    return seen;
}

std::string Nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

// Every element the loaded document selects as //e, in its order, and
// nothing else, read the same as from the document.
TEST(XmlStream, HandsWhatTheLoadedDocumentHolds) {
    support::TempRoot root;
    const auto secret = root.write("secret.txt", "SECRET");
    struct Case {
        std::string text;
        size_t elements;
    };
    const Case cases[] = {
        {"<?xml version='1.0' encoding='GBK'?><r><e name='1' operate='ADD'/><x><e name='2'>  <e name='3' "
         "operate='UPDATE' a='v'> t </e>\n</e></x><e></e></r>",
         4},
        {"<r xmlns:p='u'><e name='1'/><p:e name='2'/><e xmlns='v' name='3'/><q:e name='4'/></r>", 1},
        {"<e a='&lt;&amp;&gt;&quot;&apos;&#9;&#10;&#13;&#x4E19;\t\n x' operate = \"DELETE\" name='预警'>&#13;&amp;"
         "<![CDATA[<c>]]><!--k--><?pi d?>\r\n</e>",
         1},
        {"<r xml:space='preserve'><e> <f> </f><g xml:space='default'> <h/> </g></e><s xml:space='default'><e> "
         "</e></s></r>",
         2},
        {"<!DOCTYPE r [<!ATTLIST e xml:space (default|preserve) 'preserve'>]><r> <e operate='ADD'> <f> </f></e></r>",
         1},
        {"<!DOCTYPE r [<!ENTITY n 'inner'><!ENTITY l '&#38;#60;'>]><r><e a='&n;x' operate='ADD'>&n;&l;</e></r>", 1},
        {"<!DOCTYPE r [<!ENTITY s SYSTEM 'file://" + secret.string() + "'>]><r><e operate='UPDATE'>&s;</e></r>", 1},
        {Nested(200), 200},
    };
    for (const auto& c : cases) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(c.text)) << c.text << ": " << doc.parseError().reason;
        std::vector<std::string> expected;
        for (const xml::Node& el : doc.selectNodes("//e")) {
            xml::Node copy = el.cloneNode(true);
            copy.removeAttribute("operate");
            expected.push_back(
                Seen({el.getAttribute("name"), el.getAttribute("a"), el.getAttribute("operate")}, el.xml(), copy.xml()));
        }
        ASSERT_EQ(expected.size(), c.elements) << c.text;
        bool parsed = false;
        xml::ParseError error{1, "not reset", 1, 1};
        const auto streamed = Streamed(c.text, parsed, error);
        EXPECT_EQ(streamed, expected) << c.text;
        EXPECT_TRUE(parsed) << c.text << ": " << error.reason;
        EXPECT_EQ(error.errorCode, 0) << c.text;
        for (const auto& s : streamed) EXPECT_EQ(s.find("SECRET"), std::string::npos) << s;
    }
}

// A text the document refuses is refused with a reason, however much of it
// reads well before the fault.
TEST(XmlStream, RefusesWhatTheDocumentRefuses) {
    const std::string texts[] = {
        "", "abc", "<e>", "<e></b>", "<e/><e/>", "<?xml version='1.0'?>", "<e x='1' x='2'/>",
        "<e>&undefined;</e>", "\xff\xfe<e/>", "<r><e name='x' operate='ADD'/><e>", "<r><e a='\xE5\x8F'/></r>",
        "<r><e a='\x01'/></r>", "<r><e>\xEF\xBF\xBE</e></r>", "<r><e/></r><r/>", "<r><e/></r>]]>", Nested(300),
        "<!DOCTYPE r [<!ENTITY e '&f;'><!ENTITY f '&e;'>]><r><e>&e;</e></r>",
        "<r><e>" + std::string(11'000'000, 'x') + "</e><e/></r>",
    };
    for (const auto& t : texts) {
        xml::Document doc;
        ASSERT_FALSE(doc.loadXML(t)) << t;
        bool parsed = true;
        xml::ParseError error;
        Streamed(t, parsed, error);
        EXPECT_FALSE(parsed) << t;
        EXPECT_NE(error.errorCode, 0) << t;
        EXPECT_FALSE(error.reason.empty()) << t;
    }
}

}  // namespace
