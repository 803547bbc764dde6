#pragma once
// A connection string of the form "key=value;key=value". Keys compare
// without case; a value may be quoted with "..", '..' or {..} (a doubled
// closing quote stands for itself), so that it can hold ';' and '='. When a
// key appears twice the later value wins: the system database is reached by
// appending ";initial catalog=zrsystem" to an account's string.

#include <nq_ado_export.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ado {

class NQ_ADO_EXPORT ConnectionString {
public:
    ConnectionString() = default;
    explicit ConnectionString(std::string_view text);

    // Value of a key (case-insensitive), the later one when repeated.
    std::optional<std::string> get(std::string_view key) const;
    std::string value(std::string_view key, std::string_view fallback = {}) const;
    bool has(std::string_view key) const;
    // First of several synonyms that is present ("pwd", "password").
    std::optional<std::string> any(std::initializer_list<std::string_view> keys) const;

    void set(std::string_view key, std::string_view value);
    void remove(std::string_view key);

    // Keys in the order they first appeared, each with its winning value;
    // the key keeps the case it was first written in.
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

    // The string rebuilt, values quoted where needed.
    std::string text() const;
    // The same with every secret value replaced by "***": the only form that
    // may reach a message or a log.
    std::string masked() const;

    // True for the keys whose values are secrets (password, pwd).
    static bool isSecretKey(std::string_view key);

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// The printable form of any connection text, also of one that does not
// parse: secrets are masked either way.
NQ_ADO_EXPORT std::string MaskConnectionString(std::string_view text);

}  // namespace ado
