#include <registry/Registry.h>

#include <nqsys/Sys.h>
#include <support/TempRoot.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace registry;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr std::string_view kHeaderLine = "Windows Registry Editor Version 5.00\n";

class RegistryTest : public ::testing::Test {
protected:
    std::string fileText() const { return sys::ReadFile(sys::RegistryFile()); }
    // Replaces the file the way another program would: a new file renamed
    // over the old one, so that the change is seen at once.
    void replaceFile(const std::string& text) const { sys::WriteFileAtomic(sys::RegistryFile(), text); }

    support::TempRoot root_;
};

TEST_F(RegistryTest, MissingFileIsAnEmptyRegistryAndFirstWriteCreatesIt) {
    EXPECT_FALSE(KeyExists(Root::LocalMachine, "SOFTWARE"));
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_FALSE(std::filesystem::exists(sys::RegistryFile()));

    SetString(Root::LocalMachine, "SOFTWARE\\Vestrel", "", "x");
    EXPECT_THAT(fileText(), HasSubstr("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel]\n@=\"x\"\n"));
}

TEST_F(RegistryTest, WritesTheExportFormatAndReadsItBack) {
    SetString(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\CurrentInstPath", "",
              "C:\\Program Files\\Vestrel\\NQ");
    SetString(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\CurrentInstPath", "Label",
              "预警 \"控制台\" 中文");
    SetDword(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\CurrentInstPath", "Build", 26);
    CreateKey(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed\\KJ");
    SetString(Root::ClassesRoot, "Task.clsTask\\CLSID", "", "{0A1B2C3D-0000-4000-8000-000000000001}");

    const std::string expected = std::string(kHeaderLine) +
        "\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ\\V8.700]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ\\V8.700\\Install]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\CurrentInstPath]\n"
        "@=\"C:\\\\Program Files\\\\Vestrel\\\\NQ\"\n"
        "\"Label\"=\"预警 \\\"控制台\\\" 中文\"\n"
        "\"Build\"=dword:0000001a\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed]\n\n"
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed\\KJ]\n\n"
        "[HKEY_CLASSES_ROOT\\Task.clsTask]\n\n"
        "[HKEY_CLASSES_ROOT\\Task.clsTask\\CLSID]\n"
        "@=\"{0A1B2C3D-0000-4000-8000-000000000001}\"\n\n";
    const std::string written = fileText();
    EXPECT_EQ(written, expected);

    // The same text read afresh in another machine root gives the same registry.
    support::TempRoot other;
    other.write("registry.reg", written);
    const std::string key = "software\\vestrel\\nq\\v8.700\\install\\currentinstpath";
    EXPECT_EQ(ReadString(Root::LocalMachine, key, ""), "C:\\Program Files\\Vestrel\\NQ");
    EXPECT_EQ(ReadString(Root::LocalMachine, key, "label"), "预警 \"控制台\" 中文");
    EXPECT_EQ(ReadDword(Root::LocalMachine, key, "BUILD"), 26u);
    EXPECT_EQ(ReadString(Root::LocalMachine, key, "Build"), std::nullopt);  // not a string
    EXPECT_TRUE(KeyExists(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed\\KJ"));
    EXPECT_EQ(ReadString(Root::ClassesRoot, "task.clstask\\clsid", ""),
              "{0A1B2C3D-0000-4000-8000-000000000001}");
    EXPECT_FALSE(KeyExists(Root::LocalMachine, "Task.clsTask"));  // the roots are apart
}

TEST_F(RegistryTest, ReadsHandWrittenFilesWithCrLfBomCommentsAndRepeatedSections) {
    replaceFile("\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                "; written by hand\r\n"
                "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n"
                "\"x\"=\"1\"\r\n"
                "[hkey_local_machine\\SOFTWARE\\a]\r\n"
                "\"y\" = dword:FF\r\n"
                "\"\"=\"default by empty name\"\r\n");
    EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\A", "x"), "1");
    EXPECT_EQ(ReadDword(Root::LocalMachine, "Software\\A", "y"), 255u);
    EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\A", ""), "default by empty name");
    EXPECT_THAT(SubKeyNames(Root::LocalMachine, "Software"), ElementsAre("A"));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstCase) {
    SetString(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ", "InstPath", "a");
    SetString(Root::LocalMachine, "software\\VESTREL\\nq", "INSTPATH", "b");
    EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\Vestrel\\Nq", "instpath"), "b");
    EXPECT_THAT(SubKeyNames(Root::LocalMachine, ""), ElementsAre("SOFTWARE"));
    EXPECT_THAT(SubKeyNames(Root::LocalMachine, "software"), ElementsAre("Vestrel"));
    auto values = Values(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, "InstPath");
    EXPECT_THAT(fileText(), HasSubstr("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vestrel\\NQ]\n\"InstPath\"=\"b\"\n"));

    // A value that changes type keeps its place and name.
    SetDword(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ", "instpath", 7);
    EXPECT_EQ(ReadDword(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ", "InstPath"), 7u);
    EXPECT_EQ(ReadString(Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ", "InstPath"), std::nullopt);
}

TEST_F(RegistryTest, Wow6432NodeIsAnOrdinaryKey) {
    SetString(Root::LocalMachine, "Software\\Wow6432Node\\Vestrel\\NQ\\V8.610\\Setup", "DefaultLanguage", "zh-cn");
    SetString(Root::LocalMachine, "Software\\Vestrel\\NQ\\V8.610\\Setup", "DefaultLanguage", "en-US");
    EXPECT_EQ(ReadString(Root::LocalMachine, "SOFTWARE\\WOW6432NODE\\Vestrel\\NQ\\V8.610\\Setup", "DefaultLanguage"),
              "zh-cn");
    EXPECT_EQ(ReadString(Root::LocalMachine, "Software\\Vestrel\\NQ\\V8.610\\Setup", "DefaultLanguage"), "en-US");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Wow6432Node\\Vestrel\\NQ\\V8.610\\Setup", 0,
                           KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key),
              ERROR_SUCCESS);
    char buf[16];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(key, "DefaultLanguage", nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "zh-cn");
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// --- the platform's reading calls ------------------------------------------

class RegistryApiTest : public RegistryTest {
protected:
    void SetUp() override {
        SetString(Root::LocalMachine, "SOFTWARE\\T", "", "默认");
        SetString(Root::LocalMachine, "SOFTWARE\\T", "abc", "abc");
        SetString(Root::LocalMachine, "SOFTWARE\\T", "cn", "中文");
        SetString(Root::LocalMachine, "SOFTWARE\\T", "empty", "");
        SetDword(Root::LocalMachine, "SOFTWARE\\T", "num", 0x01020304);
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", 0, KEY_READ, &key_), ERROR_SUCCESS);
    }
    void TearDown() override { RegCloseKey(key_); }

    HKEY key_ = nullptr;
};

TEST_F(RegistryApiTest, QueryHonoursTheBufferSize) {
    struct Case {
        const char* name;
        DWORD bufferSize;
        LSTATUS status;
        DWORD sizeAfter;
        DWORD type;
        std::string bytes;  // the buffer's start afterwards
    };
    const std::string untouched(8, '#');
    const Case cases[] = {
        {"abc", 3, ERROR_MORE_DATA, 4, REG_SZ, untouched},
        {"abc", 4, ERROR_SUCCESS, 4, REG_SZ, std::string("abc\0####", 8)},     // exact fit with the NUL
        {"abc", 128, ERROR_SUCCESS, 4, REG_SZ, std::string("abc\0####", 8)},
        {"cn", 6, ERROR_MORE_DATA, 7, REG_SZ, untouched},                      // sizes count UTF-8 bytes
        {"cn", 7, ERROR_SUCCESS, 7, REG_SZ, std::string("中文\0#", 8)},
        {"", 7, ERROR_SUCCESS, 7, REG_SZ, std::string("默认\0#", 8)},           // the default value
        {"empty", 1, ERROR_SUCCESS, 1, REG_SZ, std::string("\0#######", 8)},
        {"empty", 0, ERROR_MORE_DATA, 1, REG_SZ, untouched},
        {"num", 3, ERROR_MORE_DATA, 4, REG_DWORD, untouched},
        {"NUM", 4, ERROR_SUCCESS, 4, REG_DWORD, std::string("\x04\x03\x02\x01####", 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(c.bufferSize));
        std::vector<BYTE> buffer(128, '#');
        DWORD size = c.bufferSize;
        DWORD type = REG_NONE;
        EXPECT_EQ(RegQueryValueEx(key_, c.name, &type, buffer.data(), &size), c.status);
        EXPECT_EQ(size, c.sizeAfter);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 8), c.bytes);
    }
}

TEST_F(RegistryApiTest, QueryWithoutBufferGivesTheSizeAndMissingValuesAreNotFound) {
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key_, "cn", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(RegQueryValueEx(key_, "nothing", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);

    HKEY noDefault = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &noDefault), ERROR_SUCCESS);
    BYTE buf[8];
    size = sizeof buf;
    EXPECT_EQ(RegQueryValueEx(noDefault, "", nullptr, buf, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(noDefault), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(key_, "abc", nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryApiTest, HandlesCheckRightsAndOutliveTheirKey) {
    HKEY enumOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\t", 0, KEY_ENUMERATE_SUB_KEYS, &enumOnly), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(enumOnly, "abc", nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    HKEY queryOnly = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_QUERY_VALUE, &queryOnly), ERROR_SUCCESS);
    char name[16];
    DWORD nameSize = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(queryOnly, 0, name, &nameSize), ERROR_ACCESS_DENIED);

    // A subkey opened relative to an open key.
    HKEY relative = nullptr;
    ASSERT_EQ(RegOpenKeyEx(queryOnly, "T", 0, KEY_READ, &relative), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(relative, "abc", nullptr, nullptr, &size), ERROR_SUCCESS);

    EXPECT_TRUE(DeleteKeyTree(Root::LocalMachine, "SOFTWARE\\T"));
    EXPECT_EQ(RegQueryValueEx(key_, "abc", nullptr, nullptr, &size), ERROR_KEY_DELETED);

    EXPECT_EQ(RegCloseKey(enumOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(enumOnly), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(queryOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(relative), ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueEx(relative, "abc", nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 1, KEY_READ, &k), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryApiTest, EnumeratesSubkeysInNameOrderWithTheNameBufferSize) {
    for (const char* sub : {"WY", "Setup", "KJ", "中文"})
        CreateKey(Root::LocalMachine, std::string("SOFTWARE\\T\\Installed\\") + sub);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\T\\Installed", 0, KEY_READ, &key), ERROR_SUCCESS);
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
        char name[128];
        DWORD size = sizeof name;
        LSTATUS st = RegEnumKeyEx(key, i, name, &size);
        if (st == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(st, ERROR_SUCCESS);
        EXPECT_EQ(size, std::strlen(name));
        names.emplace_back(name);
    }
    EXPECT_THAT(names, ElementsAre("KJ", "Setup", "WY", "中文"));

    char small[8];
    DWORD size = 2;  // "KJ" needs 3 with its NUL
    EXPECT_EQ(RegEnumKeyEx(key, 0, small, &size), ERROR_MORE_DATA);
    size = 3;
    EXPECT_EQ(RegEnumKeyEx(key, 0, small, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    EXPECT_STREQ(small, "KJ");
    size = 6;  // 中文 is 6 bytes
    EXPECT_EQ(RegEnumKeyEx(key, 3, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// --- malformed files --------------------------------------------------

TEST_F(RegistryTest, MalformedFilesNameTheFileAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"", 1, "missing the header"},
        {"\n\n", 2, "missing the header"},
        {"REGEDIT4\n", 1, "expected the header"},
        {"\xFF\xFEW\0i\0", 1, "UTF-16"},
        {"Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n", 2, "outside a key section"},
        {"Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A\n", 3, "closing ']'"},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n", 2, "unknown root key 'HKEY_CURRENT_USER'"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2, "empty key name"},
        {"Windows Registry Editor Version 5.00\n[-HKEY_LOCAL_MACHINE\\A]\n", 2, "deletions"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\n", 3, "closing '\"'"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\\n\"\n", 3, "unknown escape"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"b\" x\n", 3, "after the value"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\na=\"b\"\n", 3, "value name"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\" \"b\"\n", 3, "'='"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:123456789\n", 3, "1 to 8"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=dword:12g4\n", 3, "1 to 8"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=hex:01,02\n", 3, "unsupported"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=-\n", 3, "deletions"},
        {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"a\"=\"\xC3\x28\"\n", 3, "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        support::TempRoot root;
        auto file = root.write("registry.reg", c.text);
        try {
            KeyExists(Root::LocalMachine, "A");
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), kBadRegistryFile);
            EXPECT_THAT(e.description(), HasSubstr("'" + file.string() + "', line " + std::to_string(c.line) + ":"));
            EXPECT_THAT(e.description(), HasSubstr(c.what));
        }
    }
}

std::string NestedPath(size_t levels) {
    std::string path;
    for (size_t i = 0; i < levels; ++i) path += (i ? "\\k" : "k") + std::to_string(i % 10);
    return path;
}

// The platform's own limit holds in the file and in the writers: deeper keys
// are refused as a malformed line, however deep they go, and a key at the
// limit is read, written and read again.
TEST_F(RegistryTest, KeysDeeperThanThePlatformLimitAreRefused) {
    for (size_t levels : {kMaxKeyDepth + 1, size_t{30000}}) {
        SCOPED_TRACE(levels);
        support::TempRoot root;
        auto file = root.write("registry.reg", std::string(kHeaderLine) + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"1\"\n\n"
                                                   "[HKEY_LOCAL_MACHINE\\" + NestedPath(levels) + "]\n");
        try {
            KeyExists(Root::LocalMachine, "A");
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), kBadRegistryFile);
            EXPECT_THAT(e.description(), HasSubstr("'" + file.string() + "', line 5: the key is nested deeper than 512 levels"));
        }
        EXPECT_THROW(SetString(Root::LocalMachine, "A", "x", "2"), com::Error);
    }

    const std::string deepest = NestedPath(kMaxKeyDepth);
    replaceFile(std::string(kHeaderLine) + "[HKEY_CLASSES_ROOT\\" + deepest + "]\n@=\"bottom\"\n");
    EXPECT_EQ(ReadString(Root::ClassesRoot, deepest, ""), "bottom");
    SetString(Root::ClassesRoot, deepest, "again", "written");
    replaceFile(fileText());  // read once more from the file
    EXPECT_EQ(ReadString(Root::ClassesRoot, deepest, "again"), "written");

    const std::string before = fileText();
    try {
        SetString(Root::LocalMachine, NestedPath(kMaxKeyDepth + 1), "x", "v");
        ADD_FAILURE() << "a key beyond the limit was stored";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kGeneric);
        EXPECT_THAT(e.description(), HasSubstr("a registry key cannot be nested deeper than 512 levels"));
    }
    EXPECT_THROW(CreateKey(Root::LocalMachine, NestedPath(40000)), com::Error);
    EXPECT_EQ(fileText(), before);
}

TEST_F(RegistryTest, MalformedFileStaysAnErrorAndIsNeverOverwritten) {
    const std::string bad = "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\nbroken\n";
    replaceFile(bad);
    HKEY key = nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), com::Error);
        EXPECT_THROW(ReadString(Root::LocalMachine, "A", "x"), com::Error);
    }
    EXPECT_THROW(SetString(Root::LocalMachine, "A", "x", "y"), com::Error);
    EXPECT_EQ(fileText(), bad);

    replaceFile("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"mended\"\n");
    EXPECT_EQ(ReadString(Root::LocalMachine, "A", "x"), "mended");
}

// --- saving and reloading -----------------------------------------------

TEST_F(RegistryTest, FailedSaveLeavesFileAndRegistryAsTheyWere) {
    SetString(Root::LocalMachine, "A", "x", "old");
    const std::string before = fileText();
    for (auto stage : {sys::WriteStage::Open, sys::WriteStage::Write, sys::WriteStage::Sync, sys::WriteStage::Rename}) {
        sys::InjectWriteFailure(stage);
        try {
            SetString(Root::LocalMachine, "A", "x", "new");
            ADD_FAILURE() << "the save did not fail";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::Error::kPathFileAccess);
        }
        EXPECT_THROW(DeleteKeyTree(Root::LocalMachine, "A"), com::Error);
        sys::InjectWriteFailure(std::nullopt);
        EXPECT_EQ(ReadString(Root::LocalMachine, "A", "x"), "old");
        EXPECT_TRUE(KeyExists(Root::LocalMachine, "A"));
        EXPECT_EQ(fileText(), before);
    }
    std::vector<std::string> leftovers;
    for (const auto& e : std::filesystem::directory_iterator(root_.path()))
        if (e.is_regular_file()) leftovers.push_back(e.path().filename().string());
    EXPECT_THAT(leftovers, ElementsAre("registry.reg"));
}

TEST_F(RegistryTest, RefusedCallsFailAsTheirKindFailsAndChangeNothing) {
    SetString(Root::LocalMachine, "A\\B", "x", "old");
    const std::string before = fileText();
    struct Case {
        const char* call;
        std::function<LSTATUS()> platform;  // the platform's calls answer a status
        std::function<void()> api;          // the C++ API throws
    };
    struct Unhook {
        ~Unhook() { InjectFailure({}); }
    } unhook;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_SUCCESS);
    BYTE data[16];
    DWORD size = sizeof data;
    char name[16];
    DWORD length = sizeof name;
    const Case cases[] = {
        {"RegOpenKeyEx",
         [&] {
             HKEY k = nullptr;
             return RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &k);
         },
         nullptr},
        {"RegQueryValueEx", [&] { return RegQueryValueEx(key, "", nullptr, data, &size); }, nullptr},
        {"RegEnumKeyEx", [&] { return RegEnumKeyEx(key, 0, name, &length); }, nullptr},
        {"ReadString", nullptr, [] { (void)ReadString(Root::LocalMachine, "A\\B", "x"); }},
        {"SubKeyNames", nullptr, [] { (void)SubKeyNames(Root::LocalMachine, "A"); }},
        {"SetString", nullptr, [] { SetString(Root::LocalMachine, "A\\B", "x", "new"); }},
        {"DeleteKeyTree", nullptr, [] { DeleteKeyTree(Root::LocalMachine, "A"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::vector<std::string> asked;
        InjectFailure([&](std::string_view call) {
            asked.emplace_back(call);
            return call == c.call ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
        });
        if (c.platform) {
            EXPECT_EQ(c.platform(), ERROR_ACCESS_DENIED);
        } else {
            try {
                c.api();
                ADD_FAILURE() << "the call did not fail";
            } catch (const com::Error& e) {
                EXPECT_EQ(e.number(), com::Error::kPathFileAccess);
                EXPECT_THAT(e.description(), HasSubstr(c.call));
            }
        }
        EXPECT_THAT(asked, ElementsAre(c.call));
        // Every other call still answers.
        EXPECT_TRUE(KeyExists(Root::LocalMachine, "A\\B"));
        InjectFailure({});
        EXPECT_EQ(ReadString(Root::LocalMachine, "A\\B", "x"), std::optional<std::string>("old"));
        EXPECT_EQ(fileText(), before);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, FollowsTheMachineRootAndChangesOnDisk) {
    SetString(Root::LocalMachine, "A", "x", "first root");
    {
        support::TempRoot other;
        EXPECT_FALSE(KeyExists(Root::LocalMachine, "A"));
        SetString(Root::LocalMachine, "A", "x", "second root");
    }
    EXPECT_EQ(ReadString(Root::LocalMachine, "A", "x"), "first root");

    replaceFile("Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n\"x\"=\"edited\"\n");
    EXPECT_EQ(ReadString(Root::LocalMachine, "A", "x"), "edited");
    std::filesystem::remove(sys::RegistryFile());
    EXPECT_FALSE(KeyExists(Root::LocalMachine, "A"));
}

TEST_F(RegistryTest, DeletesValuesAndKeyTrees) {
    SetString(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32", "", "/lib/a.so");
    SetString(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32", "ThreadingModel", "Apartment");
    SetString(Root::ClassesRoot, "CLSID\\{2}", "", "other");

    EXPECT_TRUE(DeleteValue(Root::ClassesRoot, "clsid\\{1}\\inprocserver32", "threadingmodel"));
    EXPECT_FALSE(DeleteValue(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32", "ThreadingModel"));
    EXPECT_EQ(ReadString(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32", ""), "/lib/a.so");

    EXPECT_TRUE(DeleteKeyTree(Root::ClassesRoot, "clsid\\{1}"));
    EXPECT_FALSE(DeleteKeyTree(Root::ClassesRoot, "CLSID\\{1}"));
    EXPECT_FALSE(KeyExists(Root::ClassesRoot, "CLSID\\{1}\\InprocServer32"));
    EXPECT_THAT(SubKeyNames(Root::ClassesRoot, "CLSID"), ElementsAre("{2}"));
    EXPECT_THAT(fileText(), ::testing::Not(HasSubstr("{1}")));
    EXPECT_THROW(DeleteKeyTree(Root::ClassesRoot, ""), com::Error);
}

TEST_F(RegistryTest, RefusesWhatTheFileCannotHold) {
    SetString(Root::LocalMachine, "A", "x", "kept");
    const std::string before = fileText();
    struct Case {
        std::string path, name, value;
    };
    const Case cases[] = {
        {"A", "x", "two\nlines"},
        {"A", "x", "cr\r"},
        {"A", "x", std::string("nul\0", 4)},
        {"A", "line\nname", "v"},
        {"A\\new\nkey", "x", "v"},
    };
    for (const auto& c : cases) {
        try {
            SetString(Root::LocalMachine, c.path, c.name, c.value);
            ADD_FAILURE() << "accepted " << c.path << " " << c.name;
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number(), com::Error::kGeneric);
        }
    }
    EXPECT_EQ(fileText(), before);
}

TEST_F(RegistryTest, ConcurrentWritersLoseNoChange) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                SetDword(Root::LocalMachine, "T" + std::to_string(t), "v" + std::to_string(i), static_cast<DWORD>(i));
        });
    for (auto& th : threads) th.join();
    support::TempRoot fresh;
    fresh.write("registry.reg", sys::ReadFile(root_.path() / "registry.reg"));
    for (int t = 0; t < 4; ++t) EXPECT_EQ(Values(Root::LocalMachine, "T" + std::to_string(t)).size(), 10u);
}

}  // namespace
