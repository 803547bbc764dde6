#pragma once
// The description of the database error that `f` raises; a failure of the
// calling test when it raises none or an error of another number.

#include <com/Error.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace adotest {

inline std::string ErrorText(const std::function<void()>& f) {
    try {
        f();
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), com::Error::kDatabase) << e.description();
        return e.description();
    }
    ADD_FAILURE() << "no error";
    return {};
}

}  // namespace adotest
