#pragma once
// The one failure type of the platform: a number, a description and the
// source that raised it, as the component platform's error object carries.
//
// Header-only on purpose: the libraries below the object layer (sys,
// registry) throw it too, and its type information must be one type in every
// library of a process, hence default visibility.

#include <stdexcept>
#include <string>
#include <utility>

namespace com {

class __attribute__((visibility("default"))) Error : public std::runtime_error {
public:
    // Numbers the system relies on.
    static constexpr long kUnloadedDuringLoad = 364;   // a window unloaded while loading
    static constexpr long kInvalidPropertyValue = 380;
    static constexpr long kOverflow = 6;
    static constexpr long kTypeMismatch = 13;
    static constexpr long kInvalidUse = 94;             // "invalid use of Null"
    static constexpr long kCannotCreateObject = 429;
    static constexpr long kObjectRequired = 424;
    static constexpr long kFileNotFound = 53;
    static constexpr long kPathFileAccess = 75;
    static constexpr long kSubscriptOutOfRange = 9;
    static constexpr long kKeyNotUnique = 35602;        // a tree or list key used twice
    static constexpr long kElementNotFound = 35601;     // a tree or list key looked up but missing
    static constexpr long kDatabase = -2147467259;      // the database layer's failure (E_FAIL)
    static constexpr long kGeneric = 5;                 // invalid procedure call or argument

    Error(long number, std::string description, std::string source = {})
        : std::runtime_error(description),
          number_(number),
          description_(std::move(description)),
          source_(std::move(source)) {}

    long number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& source() const noexcept { return source_; }

private:
    long number_;
    std::string description_;
    std::string source_;
};

}  // namespace com
