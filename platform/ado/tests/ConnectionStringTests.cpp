#include <ado/ConnectionString.h>
#include <gtest/gtest.h>
TEST(ConnectionString, Placeholder) { EXPECT_EQ(ado::ConnectionString("a=1").value("A"), "1"); }
