#pragma once
// A machine root with small resource folders and the services registered.

#include <suite/ResourceServices.h>

#include <com/Objects.h>
#include <support/TempRoot.h>

#include <gtest/gtest.h>

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        suite::ResetResourceServices();
        suite::RegisterResourceServices();
    }
    void TearDown() override {
        suite::UnregisterResourceServices();
        suite::ResetResourceServices();
    }

    void writeTexts(const std::string& language, const std::string& content,
                    const std::string& file = "texts.txt") {
        root.write("install/Resources/" + language + "/" + file, content);
    }

    std::shared_ptr<suite::ResourceStrings> strings() {
        return com::CreateObject<suite::ResourceStrings>(suite::kResourceStringsProgId);
    }
    void init(const std::string& folder = "C:\\install\\Resources\\") {
        com::CreateObject<suite::ResourceServiceWrapper>(suite::kResourceServiceWrapperProgId)->Init(folder);
    }
    void setLanguage(const std::string& code) {
        auto package = com::CreateObject<suite::LanguagePackage>(suite::kLanguagePackageProgId);
        package->GetLanguageSetting()->SetLanguageCode(code);
    }
    // The text of a key, or "<none>" after a failed lookup.
    std::string text(const std::string& key, const std::vector<com::Variant>& args = {com::Variant()}) {
        std::string out = "stale";
        if (!strings()->GetString(key, args, out)) {
            EXPECT_EQ(out, "") << "a failed lookup leaves an empty text";
            return "<none>";
        }
        return out;
    }

    support::TempRoot root;
};
