#include <com/Variant.h>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using com::Variant;

TEST(Variant, TextOfEachKind) {
    struct Case { Variant v; const char* text; };
    const Case cases[] = {
        {Variant(), ""},
        {Variant(true), "True"},
        {Variant(42), "42"},
        {Variant(1LL << 40), "1099511627776"},
        {Variant(2.5), "2.5"},
        {Variant("预警"), "预警"},
        {Variant(com::Date{2026, 12, 19, 0, 0, 0}), "2026-12-19"},
        {Variant(com::Date{2026, 12, 19, 8, 5, 3}), "2026-12-19 08:05:03"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.toText(), c.text);
}

TEST(Variant, NullHasNoTextUnlessAskedForEmpty) {
    Variant n = Variant::null();
    try {
        (void)n.toText();
        FAIL() << "null converted to text";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kInvalidUse);
    }
    EXPECT_EQ(n.textOrEmpty(), "");
    EXPECT_THROW((void)n.toLong(), com::Error);
}

TEST(Variant, NumbersFromText) {
    EXPECT_EQ(Variant(" 12 ").toLong(), 12);
    EXPECT_DOUBLE_EQ(Variant("2.25").toDouble(), 2.25);
    EXPECT_EQ(Variant().toLong(), 0);
    EXPECT_EQ(Variant(2.5).toLong(), 2);  // half to even, as the platform rounds
    EXPECT_EQ(Variant(3.5).toLong(), 4);
    EXPECT_TRUE(Variant("1").isNumeric());
    EXPECT_FALSE(Variant("1x").isNumeric());
    try {
        (void)Variant("abc").toLong();
        FAIL();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kTypeMismatch);
    }
    EXPECT_THROW((void)Variant("99999999999").toLong(), com::Error);
}

TEST(Variant, HexAndOctalTextAsThePlatformReadsIt) {
    struct Case {
        const char* text;
        std::optional<double> value;  // nullopt: not a number
    };
    const Case cases[] = {
        {"&H10", 16},           {"&h1f", 31},           {" &HFF ", 255},       {"&O17", 15},
        {"&o777", 511},         {"&HF060", 61536},      {"&HFFFF", 65535},     {"&O177777", 65535},
        {"&H7FFFFFFF", 2147483647},                     {"&H80000000", -2147483648.0},
        {"&HFFFFF060", -4000},  {"&HFFFFFFFF", -1},     {"&O37777777777", -1}, {"&H00000000FF", 255},
        {"&H100000000", 4294967296.0},                  {"&HFFFFFFFFF", 68719476735.0},
        {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0}, {"&H10000000000000000", std::nullopt},
        {"&H", std::nullopt},   {"&O", std::nullopt},   {"&O8", std::nullopt}, {"&HG", std::nullopt},
        {"&H1 0", std::nullopt}, {"-&H10", std::nullopt}, {"&10", std::nullopt}, {"&B101", std::nullopt},
        {"&H-1", std::nullopt}, {"0x10", std::nullopt}, {"0X10", std::nullopt}, {" 0x1p4", std::nullopt},
        {"-0x10", std::nullopt}, {"1e3", 1000},         {"-2.5E-1", -0.25},    {"+7", 7},
        {"010", 10},            {"inf", std::nullopt},  {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        const Variant v(c.text);
        EXPECT_EQ(v.isNumeric(), c.value.has_value()) << c.text;
        if (c.value) {
            EXPECT_DOUBLE_EQ(v.toDouble(), *c.value) << c.text;
        } else {
            EXPECT_THROW((void)v.toDouble(), com::Error) << c.text;
        }
    }
    EXPECT_EQ(Variant("&HFFFFFFFF").toLong(), -1);
    EXPECT_EQ(Variant("&HFFFF").toLong(), 65535);
    EXPECT_THROW((void)Variant("&H100000000").toLong(), com::Error);  // overflow
}

TEST(Variant, DatesParseAndRejectNonsense) {
    com::Date d;
    ASSERT_TRUE(com::Date::parse("2024-02-29 23:59:58.123", d));
    EXPECT_EQ(d.dateTimeText(), "2024-02-29 23:59:58");
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-01-01 24:00", "x", "", "2024-01-01Z",
                            "2024-01-01 23:60:00", "0099-01-01", "2024-01-01 12:00:0x", "2024-01-01x12:00:00"})
        EXPECT_FALSE(com::Date::parse(bad, d)) << bad;
    // The system's own form and the looser ones read alike.
    const std::vector<std::pair<const char*, com::Date>> good = {
        {"2024-06-18 08:30:05", {2024, 6, 18, 8, 30, 5}},   {"2024-06-18", {2024, 6, 18, 0, 0, 0}},
        {" 2024/06/18 08:30:05 ", {2024, 6, 18, 8, 30, 5}}, {"2024-06-18T08:30", {2024, 6, 18, 8, 30, 0}},
        {"2024-6-8 8:30:05", {2024, 6, 8, 8, 30, 5}},       {"2000-02-29 00:00:00", {2000, 2, 29, 0, 0, 0}},
    };
    for (const auto& [text, date] : good) {
        ASSERT_TRUE(com::Date::parse(text, d)) << text;
        EXPECT_EQ(d, date) << text;
    }
    EXPECT_EQ(Variant("2024-01-02").toDate(), (com::Date{2024, 1, 2, 0, 0, 0}));
}

TEST(Variant, ArraysAndObjects) {
    Variant a(std::vector<Variant>{Variant(1), Variant("x")});
    ASSERT_EQ(a.array().size(), 2u);
    a.array()[0] = Variant(5);
    EXPECT_EQ(a.array()[0].toLong(), 5);
    // A copy is a value of its own, as an array assigned to another variable is.
    Variant copy = a;
    copy.array()[0] = Variant(6);
    copy.array().push_back(Variant(7));
    EXPECT_EQ(a.array()[0].toLong(), 5);
    EXPECT_EQ(a.array().size(), 2u);
    EXPECT_EQ(copy.array().size(), 3u);
    EXPECT_THROW((void)a.toText(), com::Error);
    EXPECT_THROW((void)Variant(1).toObject(), com::Error);
    auto obj = std::make_shared<com::Object>();
    EXPECT_EQ(Variant(obj).toObject(), obj);
}

}  // namespace
