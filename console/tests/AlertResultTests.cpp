// The display line of an alert's result document and its text lookups.

#include <console/AlertResult.h>
#include <console/defs.h>

#include <com/Objects.h>
#include <suite/ResourceServices.h>
#include <suite/ResourceTexts.h>
#include <support/TempRoot.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace consoletest {
namespace {

using ::testing::ElementsAre;

// Texts of a small table with their parameters placed as the suite's
// service places them; every lookup is kept with the parameters it got.
class PlacingStrings final : public suite::ResourceStrings {
public:
    struct Lookup {
        std::string key;
        std::size_t size;                 // of the array as passed
        std::vector<std::string> params;  // elements 1..n
        friend bool operator==(const Lookup&, const Lookup&) = default;
    };

    bool GetString(const std::string& key, const std::vector<com::Variant>& args, std::string& text) override {
        Lookup lookup{key, args.size(), {}};
        for (std::size_t i = 1; i < args.size(); ++i) lookup.params.push_back(args[i].toText());
        lookups.push_back(lookup);
        const auto it = texts.find(key);
        if (it == texts.end()) {
            text.clear();
            return false;
        }
        text = suite::PlaceParameters(it->second, args);
        return true;
    }

    std::map<std::string, std::string> texts{
        {"Done", "共%1条，来自%2"},
        {"Mail", "邮件发给%1人"},
        {"Plain", "完成"},
        {"Outer", "外[{resid:Done\tx\ty}]"},   // brings in a token of its own
        {"Self", "又是{resid:Self}"},          // brings back its own token
        {"Twice", "{resid:Twice}{resid:Twice}"},
        {"Empty", ""},
    };
    std::vector<Lookup> lookups;
};

class AlertResultTest : public ::testing::Test {
protected:
    AlertResultTest() { defs::ResetGlobals(); }
    ~AlertResultTest() override { defs::ResetGlobals(); }

    std::shared_ptr<PlacingStrings> strings = std::make_shared<PlacingStrings>();
    int created = 0;
    com::ScopedFactory factory{suite::kResourceStringsProgId, [this] {
                                   ++created;
                                   return std::static_pointer_cast<com::Object>(strings);
                               }};
};

const std::string k3 = "   ";
const std::string k6 = k3 + k3;
const std::string k9 = k6 + k3;

// --- GetResText

TEST_F(AlertResultTest, GetResTextFetchesWithTheSharedParametersAndFallsBackToTheKey) {
    defs::SetResArgs({"7", "仓库"});
    EXPECT_EQ(defs::GetResText("Done"), "共7条，来自仓库");
    EXPECT_EQ(defs::GetResText("No.Such.Key"), "No.Such.Key");
    defs::SetNoResArgs();
    EXPECT_EQ(defs::GetResText("Empty"), "") << "an empty text is a text, not a failure";
    EXPECT_THAT(strings->lookups,
                ElementsAre(PlacingStrings::Lookup{"Done", 3, {"7", "仓库"}},
                            PlacingStrings::Lookup{"No.Such.Key", 3, {"7", "仓库"}},
                            PlacingStrings::Lookup{"Empty", 1, {}}));
    EXPECT_EQ(created, 1) << "created on first use, then kept";
    EXPECT_EQ(defs::gResStrings, strings);
}

TEST_F(AlertResultTest, GetResTextGivesTheKeyWhenTheServiceCannotBeCreated) {
    com::UnregisterFactory(suite::kResourceStringsProgId);
    defs::SetNoResArgs();
    EXPECT_EQ(defs::GetResText("Plain"), "Plain");
    EXPECT_EQ(defs::gResStrings, nullptr);
}

// --- FormatLogContent

struct Case {
    const char* name;
    std::string content;
    std::string expected;
};

TEST_F(AlertResultTest, FormatLogContentGivesOneDisplayLine) {
    const Case cases[] = {
        // Literal texts and the gaps between the blocks.
        {"no text, no channel: three spaces after alert, mail and sms", "<alert name='日报' success='成功'/>",
         "日报(成功) " + k9},
        {"missing name and success read as empty", "<alert/>", "() " + k9},
        {"success shown as written", "<alert name='a' success='-1' description='d'/>", "a(-1) d" + k9},
        {"alert and mail descriptions, no other channel",
         "<alert name='n' success='True' description='d'><mail description='md'/></alert>",
         "n(True) d" + k6 + "md" + k6},
        {"every channel by description",
         "<alert name='n' success='1' description='d'>"
         "<infocenter description='i'/><sms description='s'/><mail description='m'/></alert>",
         "n(1) d" + k6 + "m" + k6 + "s" + k6 + "i"},
        {"channel with an empty description adds nothing of its own",
         "<alert name='n' success='1'><mail description=''/><sms/><infocenter description=''/></alert>",
         "n(1) " + k9},
        {"only the first node of a channel counts",
         "<alert name='n' success='1'><mail description='m1'/><mail description='m2'/></alert>",
         "n(1) " + k6 + "m1" + k6},
        {"names match with their case", "<alert name='n' success='1'><Mail description='m'/></alert>",
         "n(1) " + k9},
        {"channels are children of the root only",
         "<alert name='n' success='1'><x><mail description='m'/></x></alert>", "n(1) " + k9},

        // Keyed form.
        {"keyed: parameters by index, not by document order",
         "<alert name='n' success='1' description='not shown'><logres resid='Done'>"
         "<respara index='1' value='仓库'/><respara index='0' value='7'/></logres></alert>",
         "n(1) 共7条，来自仓库" + k9},
        {"keyed: a missing index is an empty parameter, an index of n or more is ignored",
         "<alert name='n' success='1'><logres resid='Done'>"
         "<respara index='0' value='7'/><respara index='2' value='x'/></logres></alert>",
         "n(1) 共7条，来自" + k9},
        {"keyed: no respara is no parameters", "<alert name='n' success='1'><logres resid='Mail'/></alert>",
         "n(1) 邮件发给%1人" + k9},
        {"keyed: a failed lookup shows the key and formatting goes on",
         "<alert name='n' success='0'><logres resid='String.XQ.RX.Alert.9999'/>"
         "<mail description='m'/></alert>",
         "n(0) String.XQ.RX.Alert.9999" + k6 + "m" + k6},
        {"keyed: only the first logres counts",
         "<alert name='n' success='1'><logres resid='Plain'/><logres resid='Mail'/></alert>",
         "n(1) 完成" + k9},
        {"keyed: the token opening is matched with its case",
         "<alert name='n' success='1'><logres resid='{RESID:Plain}'/></alert>", "n(1) {RESID:Plain}" + k9},
        {"keyed in a channel stands three spaces apart",
         "<alert name='n' success='1' description='d'><mail><logres resid='Mail'>"
         "<respara index='0' value='3'/></logres></mail></alert>",
         "n(1) d" + k6 + "邮件发给3人" + k6},
        {"a channel's logres wins over its description",
         "<alert name='n' success='1'><sms description='not shown'><logres resid='Plain'/></sms></alert>",
         "n(1) " + k6 + k3 + "完成" + k3},

        // Token form (a TAB in an attribute is written &#9;, or the parser makes it a blank).
        {"tokens with parameters and literal text around them",
         "<alert name='n' success='1'><logres resid='结果：{resid:Done&#9;5&#9;总账}；{resid:Mail&#9;2}。'/></alert>",
         "n(1) 结果：共5条，来自总账；邮件发给2人。" + k9},
        {"token without parameters", "<alert name='n' success='1'><logres resid='[{resid:Plain}]'/></alert>",
         "n(1) [完成]" + k9},
        {"token with an empty parameter", "<alert name='n' success='1'><logres resid='{resid:Done&#9;&#9;b}'/></alert>",
         "n(1) 共条，来自b" + k9},
        {"the token form takes no respara",
         "<alert name='n' success='1'><logres resid='{resid:Mail}'><respara index='0' value='9'/></logres></alert>",
         "n(1) 邮件发给%1人" + k9},
        {"a token a text brings in is resolved too",
         "<alert name='n' success='1'><logres resid='{resid:Outer}'/></alert>", "n(1) 外[共x条，来自y]" + k9},
        {"token in a channel follows the gap directly",
         "<alert name='n' success='1' description='d'><mail><logres resid='{resid:Plain}'/></mail></alert>",
         "n(1) d" + k3 + "完成" + k6},
        {"token in the message centre follows the sms block's gap directly",
         "<alert name='n' success='1' description='d'><sms description='s'/>"
         "<infocenter><logres resid='{resid:Mail&#9;4}'/></infocenter></alert>",
         "n(1) d" + k9 + "s" + k3 + "邮件发给4人"},

        // The failure path: the content itself.
        {"not XML", "abc", "abc"},
        {"empty content", "", ""},
        {"not well-formed", "<alert name='n' success='1'>", "<alert name='n' success='1'>"},
        {"no root alert", "<result name='n' success='1'/>", "<result name='n' success='1'/>"},
        {"root named with another case", "<Alert name='n'/>", "<Alert name='n'/>"},
        {"token without its closing brace", "<alert name='n'><logres resid='a{resid:Plain'/></alert>",
         "<alert name='n'><logres resid='a{resid:Plain'/></alert>"},
        {"token whose key has no text",
         "<alert name='n' description='d'><mail><logres resid='{resid:No.Such.Key}'/></mail></alert>",
         "<alert name='n' description='d'><mail><logres resid='{resid:No.Such.Key}'/></mail></alert>"},
        {"a later token fails after an earlier one resolved",
         "<alert name='n'><logres resid='{resid:Plain}{resid:}'/></alert>",
         "<alert name='n'><logres resid='{resid:Plain}{resid:}'/></alert>"},
        {"a text that brings back its own token", "<alert name='n'><logres resid='{resid:Self}'/></alert>",
         "<alert name='n'><logres resid='{resid:Self}'/></alert>"},
        {"a text that doubles its own token", "<alert name='n'><logres resid='{resid:Twice}'/></alert>",
         "<alert name='n'><logres resid='{resid:Twice}'/></alert>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defs::FormatLogContent(c.content), c.expected);
    }
}

TEST_F(AlertResultTest, KeyedParametersReachTheServiceInTheSharedArray) {
    defs::FormatLogContent(
        "<alert name='n'><logres resid='Done'><respara index='1' value='b'/><respara index='0' value='a'/>"
        "</logres><mail><logres resid='Mail'/></mail></alert>");
    EXPECT_THAT(strings->lookups, ElementsAre(PlacingStrings::Lookup{"Done", 3, {"a", "b"}},
                                              PlacingStrings::Lookup{"Mail", 1, {}}));
}

TEST_F(AlertResultTest, ARepeatedTokenIsLookedUpOnceAndEveryOccurrenceReplaced) {
    EXPECT_EQ(defs::FormatLogContent("<alert name='n' success='1'>"
                                     "<logres resid='{resid:Mail&#9;2}+{resid:Mail&#9;2}+{resid:Mail&#9;3}'/></alert>"),
              "n(1) 邮件发给2人+邮件发给2人+邮件发给3人" + k9);
    EXPECT_THAT(strings->lookups, ElementsAre(PlacingStrings::Lookup{"Mail", 2, {"2"}},
                                              PlacingStrings::Lookup{"Mail", 2, {"3"}}));
}

TEST_F(AlertResultTest, ATokenWithoutParametersIsLookedUpWithNone) {
    defs::SetResArgs({"left over"});
    defs::FormatLogContent("<alert><logres resid='{resid:Plain}'/></alert>");
    EXPECT_THAT(strings->lookups, ElementsAre(PlacingStrings::Lookup{"Plain", 1, {}}));
}

TEST_F(AlertResultTest, WithoutAResourceServiceKeyedTextsShowTheirKeysAndTokensFail) {
    com::UnregisterFactory(suite::kResourceStringsProgId);
    EXPECT_EQ(defs::FormatLogContent("<alert name='n' success='1'><logres resid='Plain'/></alert>"), "n(1) Plain" + k9);
    const std::string tokens = "<alert name='n' success='1'><logres resid='{resid:Plain}'/></alert>";
    EXPECT_EQ(defs::FormatLogContent(tokens), tokens);
}

// With the suite's own service over the installed texts, as the log viewer shows a row.
TEST(AlertResultServiceTest, ResultTextsOfTheInstalledResources) {
    support::TempRoot root;
    defs::ResetGlobals();
    suite::ResetResourceServices();
    suite::RegisterResourceServices();
    suite::InstallResources(root.path() / "install" / "Resources");

    const std::string content =
        "<alert name='库存预警' success='False'>"
        "<logres resid='String.XQ.RX.Alert.0905'><respara index='0' value='库存'/><respara index='1' value='超时'/>"
        "</logres><mail><logres resid='{resid:String.XQ.RX.Alert.0902&#9;3}'/></mail>"
        "<sms description='未发送'/></alert>";
    EXPECT_EQ(defs::FormatLogContent(content),
              "库存预警(False) 预警源库存执行失败：超时" + k3 + "已向3位接收人发送邮件。" + k6 + "未发送" + k3);

    defs::ResetGlobals();
    suite::UnregisterResourceServices();
    suite::ResetResourceServices();
}

}  // namespace
}  // namespace consoletest
