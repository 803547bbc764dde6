#pragma once
// Helpers the console window's files share.

#include <suite/LoginContext.h>

#include <string>
#include <vector>

namespace console::detail {

// The console's login, or the platform's error of an object that is not set.
suite::LoginContext& Login();

// The text of a key with gResArgs as it stands, or a failure when the resource
// service has none (the set-up procedures end at a text they cannot fetch).
std::string RequiredText(const std::string& key);

// The codes of a quoted list such as 'KJ','WY','QV'; an empty text gives none.
std::vector<std::string> QuotedCodes(const std::string& list);

}  // namespace console::detail
