#include <com/Variant.h>

#include <gtest/gtest.h>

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

TEST(Variant, DatesParseAndRejectNonsense) {
    com::Date d;
    ASSERT_TRUE(com::Date::parse("2024-02-29 23:59:58.123", d));
    EXPECT_EQ(d.dateTimeText(), "2024-02-29 23:59:58");
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-01-01 24:00", "x", "", "2024-01-01Z"})
        EXPECT_FALSE(com::Date::parse(bad, d)) << bad;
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
