#include <com/Variant.h>

#include <com/Text.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace com {

Object::~Object() = default;

namespace {

[[noreturn]] void typeMismatch() { throw Error(Error::kTypeMismatch, "Type mismatch"); }
[[noreturn]] void invalidNull() { throw Error(Error::kInvalidUse, "Invalid use of Null"); }

// "&H1F" and "&O17" as the platform reads them from text: a value of up to
// 32 bits is a signed Long ("&HFFFF" is 65535, "&HFFFFFFFF" is -1), a larger
// one (up to 64 bits) the unsigned value as a Double.
bool parseRadix(std::string_view t, double& out) {
    if (t.size() < 3 || t[0] != '&') return false;
    const int shift = FoldAscii(t[1]) == 'h' ? 4 : FoldAscii(t[1]) == 'o' ? 3 : 0;
    if (shift == 0) return false;
    unsigned long long v = 0;
    for (char c : t.substr(2)) {
        const char f = FoldAscii(c);
        unsigned digit;
        if (f >= '0' && f <= '7') digit = static_cast<unsigned>(f - '0');
        else if (shift == 4 && (f == '8' || f == '9')) digit = static_cast<unsigned>(f - '0');
        else if (shift == 4 && f >= 'a' && f <= 'f') digit = static_cast<unsigned>(f - 'a' + 10);
        else return false;
        if (v > (std::numeric_limits<unsigned long long>::max() >> shift)) return false;
        v = (v << shift) | digit;
    }
    if (v <= 0xFFFFFFFFull) out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    else out = static_cast<double>(v);
    return true;
}

bool parseNumber(const std::string& text, double& out) {
    std::string t(TrimSpace(text));
    if (t.empty()) return false;
    if (t[0] == '&') return parseRadix(t, out);
    // C's hexadecimal forms ("0x10", "0x1p4") are no numbers to the platform.
    if (t.find_first_of("xX") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0' || errno == ERANGE) return false;
    if (std::isnan(v) || std::isinf(v)) return false;
    out = v;
    return true;
}

}  // namespace

Variant::Variant() = default;
Variant Variant::null() {
    Variant v;
    v.type_ = Type::Null;
    return v;
}
Variant::Variant(bool v) : type_(Type::Bool), b_(v) {}
Variant::Variant(int v) : type_(Type::Int32), i_(v) {}
Variant::Variant(long v) : type_(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max() ? Type::Int32 : Type::Int64), i_(v) {}
Variant::Variant(long long v) : type_(Type::Int64), i_(v) {}
Variant::Variant(double v) : type_(Type::Double), d_(v) {}
Variant::Variant(const char* v) : type_(Type::Text), s_(v ? v : "") {}
Variant::Variant(std::string v) : type_(Type::Text), s_(std::move(v)) {}
Variant::Variant(const com::Date& v) : type_(Type::Date), date_(v) {}
Variant::Variant(ObjectPtr v) : type_(v ? Type::Object : Type::Empty), ptr_(std::move(v)) {}
Variant::Variant(std::vector<Variant> v)
    : type_(Type::Array), ptr_(std::make_shared<std::vector<Variant>>(std::move(v))) {}

bool Variant::isNumeric() const {
    switch (type_) {
    case Type::Bool: case Type::Int32: case Type::Int64: case Type::Double: case Type::Empty:
        return true;
    case Type::Text: {
        double d;
        return parseNumber(s_, d);
    }
    default:
        return false;
    }
}

std::string Variant::toText() const {
    switch (type_) {
    case Type::Empty: return {};
    case Type::Null: invalidNull();
    case Type::Bool: return b_ ? "True" : "False";
    case Type::Int32:
    case Type::Int64: return std::to_string(i_);
    case Type::Double: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15g", d_);
        return buf;
    }
    case Type::Text: return s_;
    case Type::Date: return date_.text();
    case Type::Object:
    case Type::Array: typeMismatch();
    }
    typeMismatch();
}

std::string Variant::textOrEmpty() const { return isNull() ? std::string() : toText(); }

double Variant::toDouble() const {
    switch (type_) {
    case Type::Empty: return 0;
    case Type::Null: invalidNull();
    case Type::Bool: return b_ ? -1 : 0;  // the platform's True is -1
    case Type::Int32:
    case Type::Int64: return static_cast<double>(i_);
    case Type::Double: return d_;
    case Type::Text: {
        double d;
        if (!parseNumber(s_, d)) typeMismatch();
        return d;
    }
    default: typeMismatch();
    }
}

long long Variant::toInt64() const {
    if (type_ == Type::Int32 || type_ == Type::Int64) return i_;
    double d = toDouble();
    double r = std::nearbyint(d);  // banker's rounding under the default mode
    if (r < -9.2e18 || r > 9.2e18) throw Error(Error::kOverflow, "Overflow");
    return static_cast<long long>(r);
}

long Variant::toLong() const {
    long long v = toInt64();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw Error(Error::kOverflow, "Overflow");
    return static_cast<long>(v);
}

bool Variant::toBool() const {
    if (type_ == Type::Bool) return b_;
    if (type_ == Type::Text) {
        const std::string t = LowerAscii(TrimSpace(s_));
        if (t == "true") return true;
        if (t == "false") return false;
    }
    return toDouble() != 0;
}

com::Date Variant::toDate() const {
    if (type_ == Type::Date) return date_;
    if (type_ == Type::Null) invalidNull();
    if (type_ == Type::Text) {
        com::Date d;
        if (Date::parse(s_, d)) return d;
    }
    typeMismatch();
}

ObjectPtr Variant::toObject() const {
    if (type_ != Type::Object) throw Error(Error::kObjectRequired, "Object required");
    return std::static_pointer_cast<Object>(ptr_);
}

const std::vector<Variant>& Variant::array() const {
    if (type_ != Type::Array) typeMismatch();
    return *arr();
}

std::vector<Variant>& Variant::array() {
    if (type_ != Type::Array) typeMismatch();
    // An array is a value: copies share the elements until one is changed.
    if (ptr_.use_count() > 1) ptr_ = std::make_shared<std::vector<Variant>>(*arr());
    return *arr();
}

bool operator==(const Variant& a, const Variant& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case Variant::Type::Empty:
    case Variant::Type::Null: return true;
    case Variant::Type::Bool: return a.b_ == b.b_;
    case Variant::Type::Int32:
    case Variant::Type::Int64: return a.i_ == b.i_;
    case Variant::Type::Double: return a.d_ == b.d_;
    case Variant::Type::Text: return a.s_ == b.s_;
    case Variant::Type::Date: return a.date_ == b.date_;
    case Variant::Type::Object: return a.ptr_ == b.ptr_;
    case Variant::Type::Array: return *a.arr() == *b.arr();
    }
    return false;
}

}  // namespace com
