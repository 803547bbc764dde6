#include <ado/Sql.h>

namespace ado {

std::string InMarkers(size_t count) {
    if (count == 0) return "(NULL)";
    std::string out = "(";
    for (size_t i = 0; i < count; ++i) out += i ? ",?" : "?";
    return out + ")";
}

std::string InCondition(std::string_view column, const std::vector<com::Variant>& values, Params& params,
                        bool negate) {
    if (values.empty()) return negate ? "1=1" : "1=0";
    params.insert(params.end(), values.begin(), values.end());
    return std::string(column) + (negate ? " NOT IN " : " IN ") + InMarkers(values.size());
}

std::string InCondition(std::string_view column, const std::vector<std::string>& values, Params& params,
                        bool negate) {
    std::vector<com::Variant> v(values.begin(), values.end());
    return InCondition(column, v, params, negate);
}

std::string QuoteIdentifier(std::string_view name) {
    std::string out = "[";
    for (char c : name) {
        out += c;
        if (c == ']') out += ']';
    }
    return out + "]";
}

}  // namespace ado
