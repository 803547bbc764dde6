#include <suite/PrintFormatStore.h>

#include <xml/Dom.h>

#include <gtest/gtest.h>

namespace {

using suite::StandardPrintFormatStore;

// The text the console builds at every load, values escaped.
std::string TableName(const std::string& prnNo, const std::string& year, const std::string& date,
                      const std::string& company) {
    return "<TableName><g_bPrnNo>" + prnNo + "</g_bPrnNo><g_Year>" + xml::XmlEscape(year) +
           "</g_Year><CurDate>" + xml::XmlEscape(date) + "</CurDate><CompanyName>" +
           xml::XmlEscape(company) + "</CompanyName></TableName>";
}

TEST(PrintFormatStore, KeepsTheTableInformation) {
    StandardPrintFormatStore store;
    std::string text = TableName("False", "2024", "2024-06-18", "");
    std::string message = "stale";
    store.SetTableInfo(text, message);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(store.tableInfo().set);
    EXPECT_FALSE(store.tableInfo().printNumbers);
    EXPECT_EQ(store.tableInfo().year, "2024");
    EXPECT_EQ(store.tableInfo().curDate, "2024-06-18");
    EXPECT_EQ(store.tableInfo().companyName, "");

    // A later load replaces it; escaped values come back as they were.
    text = TableName("True", "2025", "2025-01-02", "华夏 <精密> & 机械");
    store.SetTableInfo(text, message);
    EXPECT_TRUE(store.tableInfo().printNumbers);
    EXPECT_EQ(store.tableInfo().year, "2025");
    EXPECT_EQ(store.tableInfo().companyName, "华夏 <精密> & 机械");
}

class RefusedTableInfo : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedTableInfo, LeavesTheFormerInformation) {
    StandardPrintFormatStore store;
    std::string good = TableName("False", "2024", "2024-06-18", "");
    std::string message;
    store.SetTableInfo(good, message);

    std::string bad = GetParam();
    store.SetTableInfo(bad, message);
    EXPECT_NE(message, "");
    EXPECT_EQ(store.tableInfo().year, "2024");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedTableInfo,
                         ::testing::Values("", "<TableName><g_Year>2025</g_Year>",
                                           "<PrintInfo><g_Year>2025</g_Year></PrintInfo>"));

}  // namespace
