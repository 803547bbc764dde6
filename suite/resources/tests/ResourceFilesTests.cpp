// The repository's texts: complete and alike in both languages.

#include <suite/ResourceTexts.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

const std::filesystem::path kSource = NQ_RESOURCES_SOURCE_DIR;
const char* const kLanguages[] = {"zh-CN", "en-US"};

// Every key the alert console, its editor and picker, the early set-up and
// the console's text tables look up.
const char* const kKeysUsed[] = {
    "String.XQ.RX.Alert.0075", "String.XQ.RX.Alert.0076", "String.XQ.RX.Alert.0080", "String.XQ.RX.Alert.0081",
    "String.XQ.RX.Alert.0082", "String.XQ.RX.Alert.0086", "String.XQ.RX.Alert.0088", "String.XQ.RX.Alert.0089",
    "String.XQ.RX.Alert.0090", "String.XQ.RX.Alert.0091", "String.XQ.RX.Alert.0092", "String.XQ.RX.Alert.0093",
    "String.XQ.RX.Alert.0098", "String.XQ.RX.Alert.0099", "String.XQ.RX.Alert.0100", "String.XQ.RX.Alert.0101",
    "String.XQ.RX.Alert.0102", "String.XQ.RX.Alert.0103", "String.XQ.RX.Alert.0104", "String.XQ.RX.Alert.0105",
    "String.XQ.RX.Alert.0106", "String.XQ.RX.Alert.0107", "String.XQ.RX.Alert.0108", "String.XQ.RX.Alert.0109",
    "String.XQ.RX.Alert.0116", "String.XQ.RX.Alert.0151", "String.XQ.RX.Alert.0152", "String.XQ.RX.Alert.0161",
    "String.XQ.RX.Alert.0162", "String.XQ.RX.Alert.0164", "String.XQ.RX.Alert.0168", "String.XQ.RX.Alert.0169",
    "String.XQ.RX.Alert.0170", "String.XQ.RX.Alert.0172", "String.XQ.RX.Alert.0173", "String.XQ.RX.Alert.0174",
    "String.XQ.RX.Alert.0175", "String.XQ.RX.Alert.0176", "String.XQ.RX.Alert.0177", "String.XQ.RX.Alert.0181",
    "String.XQ.RX.Alert.0182", "String.XQ.RX.Alert.0183", "String.XQ.RX.Alert.0184", "String.XQ.RX.Alert.0185",
    "String.XQ.RX.Alert.0186", "String.XQ.RX.Alert.0187", "String.XQ.RX.Alert.0188", "String.XQ.RX.Alert.0189",
    "String.XQ.RX.Alert.0190", "String.XQ.RX.Alert.0191", "String.XQ.RX.Alert.0192", "String.XQ.RX.Alert.0193",
    "String.XQ.RX.Alert.0194", "String.XQ.RX.Alert.0195", "String.XQ.RX.Alert.0196",
    "String.XQ.RX.Admin.3211", "String.XQ.RX.Admin.4622", "String.XQ.RX.Admin.5203", "String.XQ.RX.Admin.5922",
    "String.XQ.RX.Admin.5971", "String.XQ.RX.Admin.6244", "String.XQ.RX.Admin.6319", "String.XQ.RX.Admin.6328",
    "String.XQ.RX.Admin.6329", "String.XQ.RX.Admin.9812",
    "String.XQ.RX.Task.0075", "String.XQ.RX.Task.0076", "String.XQ.RX.Task.0077", "String.XQ.RX.Task.0078",
    "String.XQ.RX.Task.0079", "String.XQ.RX.Task.0080", "String.XQ.RX.Task.0081", "String.XQ.RX.Task.0082",
    "String.XQ.RX.Task.0083", "String.XQ.RX.Task.0084", "String.XQ.RX.Task.0085", "String.XQ.RX.Task.0087",
    "String.XQ.RX.Task.0089", "String.XQ.RX.Task.0090", "String.XQ.RX.Task.0091", "String.XQ.RX.Task.0092",
    "String.XQ.RX.Task.0093", "String.XQ.RX.Task.0098", "String.XQ.RX.Task.0099", "String.XQ.RX.Task.0100",
    "String.XQ.RX.Task.0104", "String.XQ.RX.Task.0105", "String.XQ.RX.Task.0106", "String.XQ.RX.Task.0107",
    "String.XQ.RX.Task.0108", "String.XQ.RX.Task.0109", "String.XQ.RX.Task.0125",
    "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Setup", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Print",
    "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Preview", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.SaveFile",
    "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Add", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Delete",
    "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Save", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Help",
    "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Exit", "XQ.RX.CUSTOMER.CusAddBank.number", "XQ.RX.ARCHIVE.TOOLBAR.modify",
    "XQ.RX.ARCHIVE.TOOLBAR.refresh", "XQ.RX.ARCHIVE.MENU.mfile", "XQ.RX.ARCHIVE.MENU.msetup",
    "XQ.RX.ARCHIVE.MENU.mpreview", "XQ.RX.ARCHIVE.MENU.mprint", "XQ.RX.ARCHIVE.MENU.msavefile",
    "XQ.RX.ARCHIVE.MENU.mexit", "XQ.RX.ARCHIVE.MENU.moperation", "XQ.RX.ARCHIVE.MENU.madd",
    "XQ.RX.ARCHIVE.MENU.mdelete", "XQ.RX.ARCHIVE.MENU.mh", "XQ.RX.XQAuthLevelSet.Not_Useful_Data",
    "XQ.RX.Alert.frmTask.cmdCancel.Caption", "XQ.RX.Task.frmSchedule.SSTab1.Frame1.Label3.Caption",
    "XQ.RX.Task.frmSchedule.SSTab1.Frame2.Frame6.chkBu.Caption",
    "XQ.RX.Task.frmSchedule.SSTab1.Frame2.Frame6.chkIngore.Caption",
};

const char* const kWindowKeys[] = {"XQ.RX.Alert.frmTask",  "XQ.RX.Alert.frmLog",     "XQ.RX.Alert.frmSchedule",
                                   "XQ.RX.Alert.frmSelect", "XQ.RX.Task.frmTask",     "XQ.RX.Task.frmSchedule",
                                   "XQ.RX.Task.frmSelect"};

class ResourceFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* lang : kLanguages) tables().emplace(lang, suite::ReadLanguageFolder(kSource / lang));
    }
    static std::map<std::string, suite::ResourceTable>& tables() {
        static std::map<std::string, suite::ResourceTable> t;
        return t;
    }
    static const suite::ResourceTable& table(const std::string& lang) { return tables().at(lang); }
};

TEST_F(ResourceFilesTest, EveryLineIsTaken) {
    for (const char* lang : kLanguages) {
        EXPECT_FALSE(table(lang).empty()) << lang;
        for (const auto& p : table(lang).problems())
            ADD_FAILURE() << lang << "/" << p.file << ":" << p.line << ": " << p.message;
    }
}

TEST_F(ResourceFilesTest, BothLanguagesHoldTheSameKeys) {
    const auto zh = table("zh-CN").keys();
    const auto en = table("en-US").keys();
    std::vector<std::string> onlyZh, onlyEn;
    std::set_difference(zh.begin(), zh.end(), en.begin(), en.end(), std::back_inserter(onlyZh));
    std::set_difference(en.begin(), en.end(), zh.begin(), zh.end(), std::back_inserter(onlyEn));
    for (const auto& k : onlyZh) ADD_FAILURE() << "only in zh-CN: " << k;
    for (const auto& k : onlyEn) ADD_FAILURE() << "only in en-US: " << k;
}

TEST_F(ResourceFilesTest, EveryKeyUsedHasATextInBothLanguages) {
    for (const char* lang : kLanguages)
        for (const char* key : kKeysUsed) {
            const std::string* text = table(lang).find(key);
            ASSERT_NE(text, nullptr) << lang << ": " << key;
            EXPECT_FALSE(text->empty()) << lang << ": " << key;
        }
}

TEST_F(ResourceFilesTest, EveryWindowKeyHasEntriesAndACaption) {
    for (const char* lang : kLanguages)
        for (const char* window : kWindowKeys) {
            const std::string prefix = std::string(window) + ".";
            EXPECT_GE(table(lang).withPrefix(prefix).size(), 5u) << lang << ": " << window;
            EXPECT_TRUE(table(lang).contains(prefix + "Caption")) << lang << ": " << window;
        }
}

TEST_F(ResourceFilesTest, TranslationsKeepTheParameterPlaces) {
    const std::regex place("%([1-9]|\\{[0-9]+\\})");
    auto places = [&](const std::string& text) {
        std::multiset<std::string> found;
        for (std::sregex_iterator it(text.begin(), text.end(), place), end; it != end; ++it) found.insert(it->str());
        return found;
    };
    for (const auto& key : table("zh-CN").keys()) {
        const std::string* en = table("en-US").find(key);
        if (en) {
            EXPECT_EQ(places(*table("zh-CN").find(key)), places(*en)) << key;
        }
    }
}

TEST_F(ResourceFilesTest, EnglishTextsHoldNoChinese) {
    for (const auto& key : table("en-US").keys()) {
        const std::string& text = *table("en-US").find(key);
        // CJK ideographs and full-width punctuation start with these lead bytes in UTF-8.
        bool cjk = text.find("\xE4") != std::string::npos || text.find("\xE5") != std::string::npos ||
                   text.find("\xE6") != std::string::npos || text.find("\xE7") != std::string::npos ||
                   text.find("\xE8") != std::string::npos || text.find("\xE9") != std::string::npos ||
                   text.find("\xEF\xBC") != std::string::npos;
        EXPECT_FALSE(cjk) << key << "=" << text;
    }
}

}  // namespace
