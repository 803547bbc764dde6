#pragma once
// The display line of an alert's result document (the `content` of a log
// row) and the resource-text lookup it uses.

#include <string>

namespace defs {

// The text of `key` with the parameters gResArgs holds, through gResStrings
// (created on first use); `key` itself when the lookup fails in any way.
std::string GetResText(const std::string& key);

// One display line of an AlertResult document:
//   name "(" success ") " alert-text "   " mail "   " sms "   " infocenter
// Texts given by a `logres` element are resolved through the resource texts,
// by key with `respara` parameters or by "{resid:key<TAB>param...}" tokens.
// When any step fails (not XML, no root `alert`, an unclosed token, a
// token whose key has no text) the line is `content` unchanged.
std::string FormatLogContent(const std::string& content);

}  // namespace defs
