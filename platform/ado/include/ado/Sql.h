#pragma once
// Helpers for building statements whose values all travel as parameters.

#include <com/Variant.h>
#include <nq_ado_export.h>

#include <string>
#include <string_view>
#include <vector>

namespace ado {

using Params = std::vector<com::Variant>;

// "(?,?,?)" for `count` elements. An empty list has no valid IN form; it
// gives "(NULL)", with which "x IN (NULL)" matches no row. Use InCondition
// when the list may be empty and NOT IN is wanted.
NQ_ADO_EXPORT std::string InMarkers(size_t count);

// "<column> IN (?,?)" with the values appended to `params`; for an empty
// list "1=0" (matches nothing), or with `negate` "<column> NOT IN (?,?)" and
// for an empty list "1=1" (excludes nothing). `column` is statement text the
// caller owns, never outside input.
NQ_ADO_EXPORT std::string InCondition(std::string_view column, const std::vector<com::Variant>& values,
                                      Params& params, bool negate = false);
NQ_ADO_EXPORT std::string InCondition(std::string_view column, const std::vector<std::string>& values,
                                      Params& params, bool negate = false);

// A database or table name as a quoted identifier: "[name]" with every "]"
// doubled. Every driver understands this form.
NQ_ADO_EXPORT std::string QuoteIdentifier(std::string_view name);

}  // namespace ado
