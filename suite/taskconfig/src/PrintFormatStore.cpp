#include <suite/PrintFormatStore.h>

#include <com/Text.h>
#include <xml/Dom.h>

namespace suite {

namespace {

bool isTrue(const std::string& text) { return com::SameAscii(text, "true"); }

}  // namespace

void StandardPrintFormatStore::SetTableInfo(std::string& tableName, std::string& message) {
    message.clear();
    xml::Document doc;
    if (!doc.loadXML(tableName)) {
        message = "table information does not parse: " + doc.parseError().reason;
        return;
    }
    xml::Node root = doc.documentElement();
    if (root.nodeName() != "TableName") {
        message = "table information has the root <" + root.nodeName() + ">, not <TableName>";
        return;
    }
    auto child = [&](const char* name) {
        xml::Node n = root.selectSingleNode(name);
        return n ? n.text() : std::string();
    };
    PrintTableInfo info;
    info.printNumbers = isTrue(child("g_bPrnNo"));
    info.year = child("g_Year");
    info.curDate = child("CurDate");
    info.companyName = child("CompanyName");
    info.set = true;
    info_ = std::move(info);
}

}  // namespace suite
