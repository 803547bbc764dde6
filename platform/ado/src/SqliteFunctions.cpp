/*
 * Gives a SQLite connection the arithmetic, conversion, date, text, LIKE and average behaviour of
 * another database server, along with two collations. AddServerFunctions registers the scalar
 * functions through guarded, then avg, then the collations; the extension entry point calls it.
 * Most typed operations first turn their arguments into a Value, work on that, and hand dates back
 * through resultDate, which tags the text with a subtype that a later call can read. Dates travel
 * as whole seconds since 1900-01-01, with Civil as the broken-down form. What cannot be answered
 * as the server would is thrown as a Refusal and becomes the statement's error.
 */
#include "SqliteFunctions.h"

#include <ado/SqliteCollation.h>
#include <nq_ado_export.h>
#include <com/Date.h>
#include <com/Text.h>
#include <nqsys/Sys.h>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/utf8.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ado::sqlite {
namespace {

using i64 = sqlite3_int64;

// A statement the server would fail, or one whose answer the driver cannot
// give: the message becomes the statement's error.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Declared noreturn, so functions such as partOf and dateFrom can end in a refusal without
// returning a value.
[[noreturn]] void refuse(const std::string& what) { throw Refusal(what); }

// Every function reports its failure as the statement's error.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // SQLite calls this from C code, which a C++ exception must not unwind through, so it has to
    // end here. Function bodies can therefore throw freely.
    try {
        F(ctx, argc, argv);
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, so that running out of memory keeps
        // SQLite's own error code instead of becoming a plain message.
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

std::string textOf(sqlite3_value* v) {
    // The pointer is fetched before the length because fetching it may convert the value, for
    // instance a number to its text, and the byte count must describe the converted form. The
    // length is used instead of a terminator, so embedded zero bytes survive. A null pointer, as
    // for a zero-length blob, gives an empty string.
    const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
    const int n = sqlite3_value_bytes(v);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

// Strips only the blank character, not tabs or line breaks. The result is a view into the caller's
// text and lives no longer than that text does.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// ---- the collation ---------------------------------------------------------

// One collator per thread: ICU's C collator is not meant for concurrent use.
UCollator* collator() {
    struct Close {
        void operator()(UCollator* c) const { ucol_close(c); }
    };
    // Built at the first comparison on a thread and closed when the thread ends. A failed opening
    // is remembered as null, so that thread doesn't try again and compareText uses byte order
    // throughout.
    thread_local std::unique_ptr<UCollator, Close> c = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* made = ucol_open("zh", &status);   // pinyin order
        // U_FAILURE is false for ICU warnings, so a collator that ICU opened with fallback locale
        // data is accepted too.
        if (U_FAILURE(status)) {
            ucol_close(made);
            return std::unique_ptr<UCollator, Close>();
        }
        // Secondary strength: case (and width, kana) ignored, accents kept.
        ucol_setStrength(made, UCOL_SECONDARY);
        return std::unique_ptr<UCollator, Close>(made);
    }();
    return c.get();
}

// Orders two UTF-8 texts for the server collation and, through compareChar, for LIKE. With
// secondary strength 'ABC ' and 'abc' are equal. Indexes built under the collation store rows in
// this order, so a change to the result here makes existing indexes inconsistent until they are
// rebuilt.
int compareText(std::string_view a, std::string_view b) {
    // Trailing blanks never count, as the server pads the shorter text.
    while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
    UCollator* c = collator();
    if (c) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                    static_cast<int32_t>(b.size()), &status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    // Byte order is used when there is no collator or ICU reports an error. If the common prefix
    // is equal, the shorter text comes first.
    const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return r != 0 ? r : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

// SQLite passes lengths and no terminators, so the views are built from pointer and count. Only
// the sign of the result matters.
int collate(void*, int n1, const void* a, int n2, const void* b) {
    return compareText({static_cast<const char*>(a), static_cast<size_t>(n1)},
                       {static_cast<const char*>(b), static_cast<size_t>(n2)});
}

// ---- dates -----------------------------------------------------------------
// A date is its seconds since 1900-01-01 00:00:00, the server's day zero.

using com::Date;

const i64 kDay = 86400;
// Namespace-scope constants in one file are initialised from top to bottom. This one must stay
// above kMinDateTime, kMaxDateTime and kMinDate, whose initialisers reach it through secondsOf.
const i64 kEpoch1900 = Date::daysFromCivil(1900, 1, 1);

// The zero time defaults are what parseDate relies on when a text has no time part: '2024-06-01'
// comes out as midnight.
struct Civil {
    int y = 1900, m = 1, d = 1, hh = 0, mi = 0, ss = 0;
};

// Division that rounds down rather than toward zero, which moments before 1900 need. floorDiv(-1,
// 86400) is -1, where plain division gives 0.
i64 floorDiv(i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

Civil civil(i64 secs) {
    // Rounding the day down keeps the rest within 0 to 86399 even for negative input. For secs =
    // -1 the day is -1 and the rest 86399, which reads as 1899-12-31 23:59:59.
    const i64 days = floorDiv(secs, kDay);
    i64 rest = secs - days * kDay;
    const Date day = Date::civilFromDays(days + kEpoch1900);
    Civil c;
    c.d = day.day;
    c.m = day.month;
    c.y = day.year;
    c.hh = static_cast<int>(rest / 3600);
    rest %= 3600;
    c.mi = static_cast<int>(rest / 60);
    c.ss = static_cast<int>(rest % 60);
    return c;
}

// The inverse of civil. 1900-01-02 01:00:00 gives 86400 + 3600 = 90000. The fields are not checked
// here; parseDate and fnDateAdd make sure that month and day are valid first.
i64 secondsOf(const Civil& c) {
    return (Date::daysFromCivil(c.y, c.m, c.d) - kEpoch1900) * kDay + c.hh * 3600 + c.mi * 60 + c.ss;
}

int monthDays(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, since it indexes the table. Century years are leap only when
    // divisible by 400: February has 28 days in 1900 and 29 in 2000.
    return m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 29 : kDays[m - 1];
}

const i64 kMinDateTime = secondsOf({1753, 1, 1, 0, 0, 0});
const i64 kMaxDateTime = secondsOf({9999, 12, 31, 23, 59, 59});
// A date without time reaches back to year 1, whereas a datetime starts in 1753. resultDate picks
// the lower bound by kind.
const i64 kMinDate = secondsOf({1, 1, 1, 0, 0, 0});

const char* const kBadDateText = "Conversion failed when converting date and/or time from character string.";

// The texts the server reads as a date whatever the session's date format:
// yyyymmdd, yyyy-mm-dd and yyyy/mm/dd (month and day of one or two digits),
// each with an optional time hh:mi[:ss[.fff]] after a blank or 'T'. The
// suite's Chinese logins read yyyy-mm-dd as year, month, day (ymd). False
// for another text; a fraction of a second other than zero is refused, as
// dates here keep whole seconds.
bool parseDate(std::string_view text, i64& out, bool& hasTime) {
    std::string_view s = trimBlanks(text);
    size_t i = 0;
    // Reads up to maxN digits at position i into v and reports whether there were at least minN.
    // It moves i even when it fails, so a caller has to give up on the text after a false.
    auto digits = [&](size_t minN, size_t maxN, int& v) {
        size_t b = i;
        v = 0;
        while (i < s.size() && i - b < maxN && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
        return i - b >= minN;
    };
    Civil c;
    int v = 0;
    size_t b = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // The length of the leading digit run decides the form: eight digits is yyyymmdd, four is a
    // year followed by a separator. The position is then reset so that the digits are read again
    // into the fields.
    const size_t run = i - b;
    i = b;
    if (run == 8) {
        // The run is known to hold exactly eight digits, so these three reads can't fail and their
        // results are ignored.
        digits(4, 4, c.y);
        digits(2, 2, c.m);
        digits(2, 2, c.d);
    } else if (run == 4) {
        digits(4, 4, c.y);
        if (i >= s.size() || (s[i] != '-' && s[i] != '/')) return false;
        // The second separator must equal the first: '2024/6/1' is read, '2024-6/1' is not.
        const char sep = s[i++];
        if (!digits(1, 2, c.m) || i >= s.size() || s[i] != sep) return false;
        ++i;
        if (!digits(1, 2, c.d)) return false;
    } else {
        return false;
    }
    // The month is tested before monthDays is called, because the short circuit keeps a month of 0
    // or 13 from indexing outside its table.
    if (c.m < 1 || c.m > 12 || c.d < 1 || c.d > monthDays(c.y, c.m)) return false;
    hasTime = false;
    if (i < s.size()) {
        if (s[i] != ' ' && s[i] != 'T') return false;
        ++i;
        if (!digits(1, 2, c.hh) || i >= s.size() || s[i] != ':') return false;
        ++i;
        if (!digits(2, 2, c.mi)) return false;
        // Seconds are optional, but hours and minutes are both required once a time begins:
        // '2024-06-01 8:00' is read, '2024-06-01 8' is not.
        if (i < s.size() && s[i] == ':') {
            ++i;
            if (!digits(2, 2, c.ss)) return false;
            if (i < s.size() && s[i] == '.') {
                ++i;
                size_t f = i;
                bool zero = true;
                while (i < s.size() && s[i] >= '0' && s[i] <= '9') zero = zero && s[i++] == '0';
                if (i == f) return false;
                // This throws instead of returning false, so a caller that must not fail has to
                // catch Refusal, as collateDate does. '8:00:00.000' passes and '8:00:00.500' ends
                // here.
                if (!zero) refuse("Fractions of a second are not supported: '" + std::string(text) + "'.");
            }
        }
        // Rejects anything left after the time and hours past 23, so 24:00 is not read as the next
        // midnight.
        if (i != s.size() || c.hh > 23 || c.mi > 59 || c.ss > 59) return false;
        hasTime = true;
    }
    (void)v;
    // The output is written only on success; after a false the caller's value is unchanged.
    out = secondsOf(c);
    return true;
}

// The two forms the driver stores dates in; such a text stands for a date
// where the server's answer depends on it (arithmetic, styles), as a
// datetime column's value does.
bool storedDate(std::string_view s, i64& out) {
    auto d = [&](size_t k) { return s[k] >= '0' && s[k] <= '9'; };
    // The length test comes first because the fixed positions below are indexed without further
    // checks.
    if (s.size() != 10 && s.size() != 19) return false;
    for (size_t k : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!d(k)) return false;
    if (s[4] != '-' || s[7] != '-') return false;
    if (s.size() == 19 && !(s[10] == ' ' && d(11) && d(12) && s[13] == ':' && d(14) && d(15) && s[16] == ':' &&
                            d(17) && d(18)))
        return false;
    bool hasTime = false;
    // The shape alone is not enough, since parseDate also checks the calendar: '2024-02-30' has
    // the right form but stays a text.
    return parseDate(s, out, hasTime);
}

// Datetime columns compare as dates, so that a literal in any form the
// server reads ('2024-06-01', '2024/6/1 8:00') meets the stored form as the
// server would convert it; texts that are no date come after all dates.
int collateDate(void*, int n1, const void* a, int n2, const void* b) {
    const std::string_view x(static_cast<const char*>(a), static_cast<size_t>(n1));
    const std::string_view y(static_cast<const char*>(b), static_cast<size_t>(n2));
    // Wraps parseDate so that no exception escapes into SQLite, which calls collations directly
    // and not through guarded.
    auto secondsOf = [](std::string_view t, i64& out) {
        bool hasTime = false;
        try {
            return parseDate(t, out, hasTime);
        } catch (const Refusal&) {
            return false;   // a fraction of a second: compared as text
        }
    };
    i64 sx = 0, sy = 0;
    const bool dx = secondsOf(x, sx), dy = secondsOf(y, sy);
    // Texts that name the same moment are equal whatever their form: '2024-06-01' equals '2024/6/1
    // 0:00'.
    if (dx && dy) return sx < sy ? -1 : sx > sy ? 1 : 0;
    // Keeping dates and other texts in two separate groups gives one consistent order. Comparing
    // mixed pairs as text could contradict the order by moment.
    if (dx != dy) return dx ? -1 : 1;
    const int r = std::memcmp(x.data(), y.data(), std::min(x.size(), y.size()));
    return r != 0 ? r : (x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0);
}

// Writes ten or nineteen characters, exactly the shapes that storedDate recognises, so a result
// still reads as a date when its subtype is gone.
std::string dateText(i64 secs, bool withTime) {
    const Civil c = civil(secs);
    char buf[40];
    if (withTime)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.y, c.m, c.d, c.hh, c.mi, c.ss);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.y, c.m, c.d);
    return buf;
}

// The server's text of a date in a style; "" for a style not known here.
std::string styledDate(i64 secs, long style) {
    const Civil c = civil(secs);
    char buf[48];
    switch (style) {
    case 20:
    case 120: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.y, c.m, c.d, c.hh, c.mi, c.ss); break;
    case 21:
    // Dates hold whole seconds, so the milliseconds of this style are the constant .000.
    case 121: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.000", c.y, c.m, c.d, c.hh, c.mi, c.ss); break;
    case 126: std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", c.y, c.m, c.d, c.hh, c.mi, c.ss); break;
    case 23: std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.y, c.m, c.d); break;
    case 112: std::snprintf(buf, sizeof buf, "%04d%02d%02d", c.y, c.m, c.d); break;
    case 111: std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", c.y, c.m, c.d); break;
    case 102: std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", c.y, c.m, c.d); break;
    case 101: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.m, c.d, c.y); break;
    case 103: std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", c.d, c.m, c.y); break;
    case 104: std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", c.d, c.m, c.y); break;
    case 105: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", c.d, c.m, c.y); break;
    case 110: std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", c.m, c.d, c.y); break;
    case 8:
    case 108: std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", c.hh, c.mi, c.ss); break;
    // fnConvert turns the empty result into a refusal that names the style.
    default: return {};
    }
    return buf;
}

void resultDate(sqlite3_context* ctx, i64 secs, bool dateOnly) {
    // The bounds also keep the year within 1 to 9999, so the four-digit text built below has its
    // fixed width. Callers such as fnDateAdd rely on this test and do not check the range of their
    // sums.
    if (secs < (dateOnly ? kMinDate : kMinDateTime) || secs > kMaxDateTime)
        refuse("Adding a value to a 'datetime' column caused an overflow.");
    const std::string t = dateText(secs, !dateOnly);
    // The text is a local string, so SQLITE_TRANSIENT is needed to make SQLite copy it.
    sqlite3_result_text(ctx, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    // The subtype tells a date without time from a datetime when the result goes straight into
    // another function. Without it, valueOf takes a ten-character date for a DateTime.
    sqlite3_result_subtype(ctx, dateOnly ? kSubtypeDate : kSubtypeDateTime);
}

// ---- values ----------------------------------------------------------------

enum class Kind { Null, Int, Real, Text, DateTime, Date, Blob };

// kind says which member counts. A Blob carries no content, and a DateTime or Date keeps its
// original text in s beside the seconds in i.
struct Value {
    Kind kind = Kind::Null;
    i64 i = 0;          // Int; seconds of a DateTime or Date
    double r = 0;       // Real
    std::string s;      // Text
};

Value valueOf(sqlite3_value* v) {
    Value out;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
        out.kind = Kind::Int;
        out.i = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.kind = Kind::Real;
        out.r = sqlite3_value_double(v);
        break;
    case SQLITE_BLOB: out.kind = Kind::Blob; break;
    default: {
        out.s = textOf(v);
        const unsigned sub = sqlite3_value_subtype(v);
        bool hasTime = false;
        // A subtype set by an inner call is tried first and is the only way to get Kind::Date.
        // Otherwise the stored forms count as DateTime and the rest stays Text, so a plain
        // '2024/6/1' is a Text that dateFrom can still read.
        if ((sub == kSubtypeDateTime || sub == kSubtypeDate) && parseDate(out.s, out.i, hasTime))
            out.kind = sub == kSubtypeDate ? Kind::Date : Kind::DateTime;
        else if (storedDate(out.s, out.i))
            out.kind = Kind::DateTime;
        else
            out.kind = Kind::Text;
    }
    }
    return out;
}

const char* typeName(Kind k) {
    switch (k) {
    case Kind::Int: return "int";
    case Kind::Real: return "numeric";
    case Kind::Text: return "varchar";
    case Kind::DateTime: return "datetime";
    case Kind::Date: return "date";
    case Kind::Blob: return "varbinary";
    case Kind::Null: break;
    }
    return "null";
}

bool isNumber(const Value& v) { return v.kind == Kind::Int || v.kind == Kind::Real; }

// Text to a whole number as the server converts it: blanks around, a sign,
// digits; an empty text is 0.
i64 textToInt(const std::string& text, const char* type, i64 min, i64 max) {
    std::string_view s = trimBlanks(text);
    auto bad = [&] {
        refuse("Conversion failed when converting the varchar value '" + text + "' to data type " + type + ".");
    };
    // Blank text counts as 0 here and in textToFloat, while textToDecimal refuses it because it
    // needs at least one digit.
    if (s.empty()) return 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    // A sign with nothing after it is an error, unlike an empty text. A blank between sign and
    // digits fails in the loop below.
    if (s.empty()) bad();
    i64 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') bad();
        if (v > (std::numeric_limits<i64>::max() - (c - '0')) / 10) {
            v = std::numeric_limits<i64>::max();
            break;
        }
        v = v * 10 + (c - '0');
    }
    if (neg) v = -v;
    if (v < min || v > max)
        refuse("The conversion of the varchar value '" + text + "' overflowed an " + type + " column.");
    return v;
}

// Text to a decimal number: blanks around, a sign, digits with one point.
double textToDecimal(const std::string& text) {
    std::string_view s = trimBlanks(text);
    size_t i = 0, digits = 0, points = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') ++digits;
        else if (s[i] == '.') ++points;
        else break;
    }
    // '5.' and '.5' pass. '.' has no digit, '1.2.3' has two points and '1e3' stops the scan at the
    // letter, so these three are refused. strtod then sees only plain decimal text.
    if (digits == 0 || points > 1 || i != s.size()) refuse("Error converting data type varchar to numeric.");
    return std::strtod(std::string(s).c_str(), nullptr);
}

double textToFloat(const std::string& text) {
    std::string s(trimBlanks(text));
    char* end = nullptr;
    const double d = s.empty() ? 0.0 : std::strtod(s.c_str(), &end);
    // strtod also accepts hexadecimal, infinity and not-a-number spellings, and the letter test
    // keeps those out. Exponents remain allowed, so '1e3' is 1000, while '1e999' fails the finite
    // test.
    if (!s.empty() && (end != s.c_str() + s.size() || !std::isfinite(d) || s.find_first_of("xXnN") != std::string::npos))
        refuse("Error converting data type varchar to float.");
    return d;
}

// A number next to a text: the text becomes a number of the other's kind.
Value numberFromText(const Value& text, Kind kind) {
    Value v;
    v.kind = kind;
    // The other operand decides how strictly the text is read: '1.5' next to 1 is refused because
    // it is no whole number, and next to 1.0 it becomes 1.5.
    if (kind == Kind::Int) v.i = textToInt(text.s, "int", INT32_MIN, INT32_MAX);
    else v.r = textToDecimal(text.s);
    return v;
}

// Meaningful for Int and Real only; the date and text cases of arithmetic have been settled before
// it is called.
double asDouble(const Value& v) { return v.kind == Kind::Int ? static_cast<double>(v.i) : v.r; }

const char* operatorName(char op) {
    switch (op) {
    case '+': return "add";
    case '-': return "subtract";
    case '*': return "multiply";
    case '/': return "divide";
    default: return "modulo";
    }
}

[[noreturn]] void invalidOperand(Kind k, char op) {
    refuse(std::string("Operand data type ") + typeName(k) + " is invalid for " + operatorName(op) + " operator.");
}

// Whole seconds of a number of days.
i64 daySeconds(const Value& n) {
    if (n.kind == Kind::Int) return n.i * kDay;
    // Half a day is 43200 seconds and accepted; 0.00001 day is 0.864 seconds and refused. The
    // small tolerance lets through products that miss a whole second only by floating-point
    // rounding.
    const double s = n.r * static_cast<double>(kDay);
    if (std::fabs(s - std::round(s)) > 1e-6 || !std::isfinite(s) || std::fabs(s) > 1e15)
        refuse("Adding fractions of a second to a date is not supported.");
    return static_cast<i64>(std::llround(s));
}

// The order of the tests is the rule set: binary, null, dates, two texts, a text beside a number,
// then plain numbers. Each step relies on the earlier ones having removed their kinds.
void arithmetic(sqlite3_context* ctx, char op, sqlite3_value* av, sqlite3_value* bv) {
    Value a = valueOf(av), b = valueOf(bv);
    // Tested before null, so a binary value combined with null is an error and not null.
    if (a.kind == Kind::Blob || b.kind == Kind::Blob) refuse("Binary values in arithmetic are not supported.");
    if (a.kind == Kind::Null || b.kind == Kind::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    const bool aDate = a.kind == Kind::DateTime || a.kind == Kind::Date;
    const bool bDate = b.kind == Kind::DateTime || b.kind == Kind::Date;
    if (aDate || bDate) {
        // A date without time takes part in no operator at all. The message names the partner's
        // type, or date again when both sides are dates.
        if (a.kind == Kind::Date || b.kind == Kind::Date) {
            const Kind other = a.kind == Kind::Date ? b.kind : a.kind;
            refuse(std::string("Operand type clash: date is incompatible with ") + typeName(other) + ".");
        }
        if (op != '+' && op != '-') invalidOperand(Kind::DateTime, op);
        if (aDate && bDate) refuse("Adding or subtracting two dates is not supported; datediff counts between dates.");
        const Value& date = aDate ? a : b;
        Value n = aDate ? b : a;
        if (op == '-' && bDate) refuse("Subtracting a date from a number is not supported.");
        // Since valueOf takes stored forms for dates, even '2024-06-01' + ' 08:00' ends here and
        // is not joined as two texts.
        if (n.kind == Kind::Text) refuse("Adding a text to a date is not supported.");
        const i64 delta = daySeconds(n);
        resultDate(ctx, op == '+' ? date.i + delta : date.i - delta, false);
        return;
    }
    // Two texts are joined, never added as numbers: '1' + '2' is '12'.
    if (a.kind == Kind::Text && b.kind == Kind::Text) {
        if (op != '+') invalidOperand(Kind::Text, op);
        const std::string s = a.s + b.s;
        sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
    }
    // At most one side is still a text here, so each conversion sees a numeric kind on the other
    // side.
    if (a.kind == Kind::Text) a = numberFromText(a, b.kind);
    if (b.kind == Kind::Text) b = numberFromText(b, a.kind);
    if (a.kind == Kind::Int && b.kind == Kind::Int) {
        i64 r = 0;
        bool overflow = false;
        switch (op) {
        case '+': overflow = __builtin_add_overflow(a.i, b.i, &r); break;
        case '-': overflow = __builtin_sub_overflow(a.i, b.i, &r); break;
        case '*': overflow = __builtin_mul_overflow(a.i, b.i, &r); break;
        default:
            if (b.i == 0) refuse("Divide by zero error encountered.");
            // This quotient lies one above the largest 64-bit value and the processor may trap on
            // it, so both division and modulo are kept from running. Other quotients truncate
            // toward zero: 7 / 2 is 3 and -7 % 3 is -1.
            if (a.i == std::numeric_limits<i64>::min() && b.i == -1) overflow = true;
            else r = op == '/' ? a.i / b.i : a.i % b.i;
        }
        // Two ints of the server give an int.
        const bool ints = a.i >= INT32_MIN && a.i <= INT32_MAX && b.i >= INT32_MIN && b.i <= INT32_MAX;
        // SQLite integers have 64 bits, so the narrower limit is applied by hand when both
        // operands fit 32 bits. 2147483647 + 1 is refused, while 3000000000 + 1 gives 3000000001
        // because one operand is already wider.
        if (overflow || (ints && (r < INT32_MIN || r > INT32_MAX)))
            refuse("Arithmetic overflow error converting expression to data type int.");
        sqlite3_result_int64(ctx, r);
        return;
    }
    const double x = asDouble(a), y = asDouble(b);
    double r = 0;
    switch (op) {
    case '+': r = x + y; break;
    case '-': r = x - y; break;
    case '*': r = x * y; break;
    default:
        if (y == 0) refuse("Divide by zero error encountered.");
        r = op == '/' ? x / y : std::fmod(x, y);
    }
    sqlite3_result_double(ctx, r);
}

// The operator is fixed by which wrapper is registered. The registration demands two arguments, so
// argv[0] and argv[1] exist.
void fnAdd(sqlite3_context* ctx, int, sqlite3_value** argv) { arithmetic(ctx, '+', argv[0], argv[1]); }
void fnSub(sqlite3_context* ctx, int, sqlite3_value** argv) { arithmetic(ctx, '-', argv[0], argv[1]); }
void fnMul(sqlite3_context* ctx, int, sqlite3_value** argv) { arithmetic(ctx, '*', argv[0], argv[1]); }
void fnDiv(sqlite3_context* ctx, int, sqlite3_value** argv) { arithmetic(ctx, '/', argv[0], argv[1]); }
void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv) { arithmetic(ctx, '%', argv[0], argv[1]); }

// ---- conversion ------------------------------------------------------------

size_t charCount(std::string_view s) {
    size_t n = 0;
    // Counts the bytes that are not UTF-8 continuation bytes, one for each character: 'a中' has
    // four bytes and counts 2.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The first n characters.
std::string firstChars(const std::string& s, size_t n) {
    size_t chars = 0, i = 0;
    for (; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the lead byte of the character after the nth, so the continuation bytes of
            // the nth are still included and no character is split. A larger n returns the whole
            // text.
            if (chars == n) break;
            ++chars;
        }
    }
    return s.substr(0, i);
}

// Bytes of a text in the server's Chinese code page (936), which a
// varchar's length counts: two for each character beyond ASCII.
size_t bytes936(std::string_view s) {
    size_t n = 0;
    // The width follows from the lead byte alone: 'a中' counts 1 + 2 = 3, though UTF-8 uses four
    // bytes. No lookup tells whether the code page really has the character.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) n += c < 0x80 ? 1 : 2;
    return n;
}

// The first characters that fit n bytes of that code page; a character that
// would not fit whole is left out.
std::string firstBytes936(const std::string& s, size_t n) {
    size_t bytes = 0, i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t width = c < 0x80 ? 1 : 2;
        size_t next = i + 1;
        while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
        // Ends at the first character that doesn't fit, even if a narrower one follows. With n =
        // 2, 'a中b' gives 'a', since the second character would bring the count to 3.
        if (bytes + width > n) break;
        bytes += width;
        i = next;
    }
    return s.substr(0, i);
}

// A date given as a value: a date, a text the server reads as one, or a
// number of days since 1900-01-01.
i64 dateFrom(const Value& v) {
    switch (v.kind) {
    case Kind::DateTime:
    case Kind::Date: return v.i;
    case Kind::Text: {
        i64 secs = 0;
        bool hasTime = false;
        if (!parseDate(v.s, secs, hasTime)) refuse(kBadDateText);
        return secs;
    }
    case Kind::Int:
    // A number counts days from day zero: 0 is 1900-01-01 and 1.5 is 1900-01-02 12:00:00.
    case Kind::Real: return daySeconds(v);
    // Null would also land here, so callers return null before they call dateFrom.
    default: refuse("A binary value is no date.");
    }
}

// nq_convert(type, arguments, style, value): convert() and cast() of the
// types the shim accepts.
void fnConvert(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string type = com::LowerAscii(textOf(argv[0]));
    const std::string args = textOf(argv[1]);
    // A null style means that none was written, which differs from style 0 only until the tests
    // below treat both as the default.
    const bool styled = sqlite3_value_type(argv[2]) != SQLITE_NULL;
    const long style = styled ? static_cast<long>(sqlite3_value_int64(argv[2])) : 0;
    const Value v = valueOf(argv[3]);
    // Null is answered before the type name is looked at, so it converts to null whatever the
    // target.
    if (v.kind == Kind::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    if (v.kind == Kind::Blob) refuse("Converting a binary value is not supported.");
    auto text = [&](const std::string& s) {
        sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    };

    if (type == "char" || type == "varchar" || type == "nchar" || type == "nvarchar" || type == "text" ||
        type == "ntext" || type == "sysname") {
        // The length: as declared, 30 when none is written, none for max.
        long length = 30;
        // A length of -1 stands for no limit and skips both the cutting and the padding below.
        if (type == "sysname") length = 128;
        else if (type == "text" || type == "ntext" || com::LowerAscii(args) == "max") length = -1;
        else if (!args.empty()) length = std::strtol(args.c_str(), nullptr, 10);   // checked by the shim
        std::string s;
        switch (v.kind) {
        case Kind::Int: {
            s = std::to_string(v.i);
            // The count includes a minus sign. 12345 as varchar(3) becomes '*', as nvarchar(3) it
            // is an error.
            if (length >= 0 && s.size() > static_cast<size_t>(length)) {
                if (type[0] == 'n') refuse("Arithmetic overflow error converting expression to data type " + type + ".");
                s = "*";   // the server's mark for a number that does not fit
            }
            text(s);
            return;
        }
        case Kind::Real: refuse("Converting a number with a fraction to text is not supported: its text depends on the server's type.");
        case Kind::DateTime:
        case Kind::Date: {
            if (!styled || style == 0 || style == 100)
                refuse("Converting a date to text needs a style (120, 23, 112 ...): the default style depends on the "
                       "server's language.");
            // These styles all print a time, which a date without time does not have.
            if (v.kind == Kind::Date && (style == 8 || style == 108 || style == 20 || style == 120 || style == 21 ||
                                         style == 121 || style == 126))
                refuse("Style " + std::to_string(style) + " of a date without time is not supported.");
            s = styledDate(v.i, style);
            if (s.empty()) refuse("Style " + std::to_string(style) + " is not supported for dates.");
            break;
        }
        default: s = v.s;   // a style means nothing to a text
        }
        if (length >= 0) {
            // The n types and sysname measure characters, the others code page bytes. '中文' as
            // nvarchar(3) stays whole; as varchar(3) it keeps only the first character, because
            // the second would need four bytes.
            const bool unicode = type[0] == 'n' || type == "sysname";
            s = unicode ? firstChars(s, static_cast<size_t>(length)) : firstBytes936(s, static_cast<size_t>(length));
            // char(n) and nchar(n) are padded with blanks to their length.
            if (type == "char" || type == "nchar") {
                // Measured after the cut, in the same unit as the cut. char(3) of '中文' is the
                // first character, two bytes wide, plus one blank.
                const size_t used = unicode ? charCount(s) : bytes936(s);
                s.append(static_cast<size_t>(length) > used ? static_cast<size_t>(length) - used : 0, ' ');
            }
        }
        text(s);
        return;
    }
    if (type == "datetime" || type == "date") {
        const bool dateOnly = type == "date";
        // The style is only checked for being one of these. It is not handed to parseDate, which
        // reads the same set of forms for each of them. Dates and numbers ignore the style.
        if (v.kind == Kind::Text && styled && style != 0 && style != 20 && style != 120 && style != 21 && style != 121 &&
            style != 23 && style != 126 && style != 112 && style != 111)
            refuse("Style " + std::to_string(style) + " for reading a date is not supported.");
        if (dateOnly && isNumber(v)) refuse(std::string("Explicit conversion from data type ") + typeName(v.kind) + " to date is not allowed.");
        i64 secs = dateFrom(v);
        // Rounding down leads to the midnight at or before the moment, also before 1900:
        // 1899-12-31 06:00 is -64800 seconds and becomes -86400, the start of that day.
        if (dateOnly) secs = floorDiv(secs, kDay) * kDay;
        // Tested here to give the conversion's own message; the upper bound is left to resultDate.
        if (!dateOnly && secs < kMinDateTime)
            refuse("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
        resultDate(ctx, secs, dateOnly);
        return;
    }
    if (type == "int" || type == "smallint" || type == "tinyint" || type == "bigint") {
        const i64 min = type == "int" ? INT32_MIN : type == "smallint" ? -32768 : type == "tinyint" ? 0 : INT64_MIN;
        const i64 max = type == "int" ? INT32_MAX : type == "smallint" ? 32767 : type == "tinyint" ? 255 : INT64_MAX;
        i64 n = 0;
        switch (v.kind) {
        case Kind::Int: n = v.i; break;
        case Kind::Real:
            // The limit sits just below the 64-bit maximum. Casting a larger or non-finite double
            // to an integer is undefined, so this must come before the cast. Accepted fractions
            // are dropped toward zero: -2.7 becomes -2.
            if (!std::isfinite(v.r) || std::fabs(v.r) >= 9.2e18) refuse("Arithmetic overflow error converting numeric to data type " + type + ".");
            n = static_cast<i64>(std::trunc(v.r));
            break;
        case Kind::Text: {
            n = textToInt(v.s, type.c_str(), min, max);
            break;
        }
        default: refuse("Converting a date to a number is not supported.");
        }
        if (n < min || n > max) refuse("Arithmetic overflow error converting expression to data type " + type + ".");
        sqlite3_result_int64(ctx, n);
        return;
    }
    if (type == "bit") {
        i64 n = 0;
        switch (v.kind) {
        case Kind::Int: n = v.i != 0; break;
        case Kind::Real: n = v.r != 0; break;
        case Kind::Text: {
            const std::string t = com::LowerAscii(std::string(trimBlanks(v.s)));
            // The two words are matched without regard to case. Other texts must be whole numbers,
            // where '2' gives 1 and an empty text 0.
            if (t == "true") n = 1;
            else if (t == "false") n = 0;
            else n = textToInt(v.s, "bit", INT32_MIN, INT32_MAX) != 0;
            break;
        }
        default: refuse("Converting a date to bit is not supported.");
        }
        sqlite3_result_int64(ctx, n);
        return;
    }
    if (type == "float" || type == "real" || type == "decimal" || type == "numeric") {
        double d = 0;
        switch (v.kind) {
        case Kind::Int: d = static_cast<double>(v.i); break;
        case Kind::Real: d = v.r; break;
        case Kind::Text: d = type == "float" || type == "real" ? textToFloat(v.s) : textToDecimal(v.s); break;
        default: refuse("Converting a date to a number is not supported.");
        }
        if (type == "decimal" || type == "numeric") {
            long precision = 18, scale = 0;
            // Arguments of '10,2' fill both values, '10' only the precision, and none leaves 18
            // and 0.
            if (!args.empty() && std::sscanf(args.c_str(), "%ld,%ld", &precision, &scale) < 1) precision = 18;
            const double f = std::pow(10.0, static_cast<double>(scale));
            d = std::round(d * f) / f;
            // Compared after rounding, because rounding can add a digit. For decimal(4,2), 99.996
            // rounds to 100, which reaches the limit of 10^2 and is refused.
            if (std::fabs(d) >= std::pow(10.0, static_cast<double>(precision - scale)))
                refuse("Arithmetic overflow error converting " + std::string(typeName(v.kind)) + " to data type numeric.");
            // A scale of 0 returns an SQLite integer. Above this limit the cast could leave the
            // 64-bit range, so the value stays a double.
            if (scale == 0 && std::fabs(d) < 9e18) {
                sqlite3_result_int64(ctx, static_cast<i64>(d));
                return;
            }
        }
        sqlite3_result_double(ctx, d);
        return;
    }
    refuse("Converting to " + type + " is not supported.");
}

// ---- date parts ------------------------------------------------------------

enum class Part { Year, Month, Day, Hour, Minute, Second };

// Short names are easy to confuse: 'm' and 'mm' are months, while minutes are 'mi' or 'n'.
Part partOf(sqlite3_value* v) {
    const std::string p = com::LowerAscii(textOf(v));
    if (p == "year" || p == "yy" || p == "yyyy") return Part::Year;
    if (p == "month" || p == "mm" || p == "m") return Part::Month;
    if (p == "day" || p == "dd" || p == "d") return Part::Day;
    if (p == "hour" || p == "hh") return Part::Hour;
    if (p == "minute" || p == "mi" || p == "n") return Part::Minute;
    if (p == "second" || p == "ss" || p == "s") return Part::Second;
    refuse("The date part " + p + " is not supported.");
}

// dateadd(part, number, date)
void fnDateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Part part = partOf(argv[0]);
    const Value n = valueOf(argv[1]), d = valueOf(argv[2]);
    if (n.kind == Kind::Null || d.kind == Kind::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    i64 count = 0;
    switch (n.kind) {
    case Kind::Int: count = n.i; break;
    // Fractions are dropped toward zero, so 1.9 months adds one month.
    case Kind::Real: count = static_cast<i64>(std::trunc(n.r)); break;
    case Kind::Text: count = textToInt(n.s, "int", INT32_MIN, INT32_MAX); break;
    default: refuse("Argument data type " + std::string(typeName(n.kind)) + " is invalid for argument 2 of dateadd function.");
    }
    // The limit to 32 bits also keeps the products below, at most about 2^31 times 86400, far
    // inside 64 bits.
    if (count < INT32_MIN || count > INT32_MAX) refuse("Arithmetic overflow error converting expression to data type int.");
    const bool dateOnly = d.kind == Kind::Date;
    if (dateOnly && (part == Part::Hour || part == Part::Minute || part == Part::Second))
        refuse("The datepart is not supported by date function dateadd for data type date.");
    const i64 secs = dateFrom(d);
    i64 out = secs;
    switch (part) {
    case Part::Year:
    case Part::Month: {
        Civil c = civil(secs);
        // Months are counted from year 0, so carrying into another year is plain division.
        // 2024-01-31 plus one month is 2024 * 12 + 0 + 1 = 24289, which splits into year 2024 and
        // month 2, and the day is cut to 29.
        const i64 months = static_cast<i64>(c.y) * 12 + (c.m - 1) + (part == Part::Year ? count * 12 : count);
        // A negative count would make the division and remainder below round the wrong way, and
        // the upper limit keeps the year at 9999 or less.
        if (months < 0 || months > 9999 * 12 + 11) refuse("Adding a value to a 'datetime' column caused an overflow.");
        c.y = static_cast<int>(months / 12);
        c.m = static_cast<int>(months % 12) + 1;
        c.d = std::min(c.d, monthDays(c.y, c.m));   // Jan 31 + 1 month is the month's last day
        out = secondsOf(c);
        break;
    }
    case Part::Day: out = secs + count * kDay; break;
    case Part::Hour: out = secs + count * 3600; break;
    case Part::Minute: out = secs + count * 60; break;
    case Part::Second: out = secs + count; break;
    }
    resultDate(ctx, out, dateOnly);
}

// datediff(part, start, end): the part's boundaries crossed from start to end.
void fnDateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const Part part = partOf(argv[0]);
    const Value a = valueOf(argv[1]), b = valueOf(argv[2]);
    if (a.kind == Kind::Null || b.kind == Kind::Null) {
        sqlite3_result_null(ctx);
        return;
    }
    // Both moments may have different kinds; a date without time stands for its midnight.
    const i64 s1 = dateFrom(a), s2 = dateFrom(b);
    const Civil c1 = civil(s1), c2 = civil(s2);
    i64 r = 0;
    switch (part) {
    case Part::Year: r = c2.y - c1.y; break;
    case Part::Month: r = (static_cast<i64>(c2.y) * 12 + c2.m) - (static_cast<i64>(c1.y) * 12 + c1.m); break;
    // Rounding down counts boundaries on both sides of day zero alike. From 1899-12-31 23:00 to
    // 1900-01-01 01:00 it is 0 - (-1) = 1, where truncating division would give 0. A start after
    // the end gives a negative count.
    case Part::Day: r = floorDiv(s2, kDay) - floorDiv(s1, kDay); break;
    case Part::Hour: r = floorDiv(s2, 3600) - floorDiv(s1, 3600); break;
    case Part::Minute: r = floorDiv(s2, 60) - floorDiv(s1, 60); break;
    case Part::Second: r = s2 - s1; break;
    }
    // Seconds reach this limit after about 68 years.
    if (r < INT32_MIN || r > INT32_MAX)
        refuse("The datediff function resulted in an overflow. The number of dateparts separating two date/time "
               "instances is too large. Try to use datediff with a less precise datepart.");
    sqlite3_result_int64(ctx, r);
}

// ---- functions of every connection ------------------------------------------

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    const std::string now = sys::Now().dateTimeText();
    sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
    // Marks the text as a datetime, so that valueOf reads it with parseDate when it is passed
    // straight to another function.
    sqlite3_result_subtype(ctx, kSubtypeDateTime);
}

void fnNewId(sqlite3_context* ctx, int, sqlite3_value**) {
    // One generator per thread needs no lock and is seeded once, at the thread's first call.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        // Each draw fills eight bytes, lowest byte first, so two draws make up the sixteen.
        const uint64_t r = engine();
        for (int j = 0; j < 8; ++j) b[i + j] = static_cast<unsigned char>(r >> (8 * j));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);   // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);   // variant 1
    static const char* const kHex = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give the usual groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += kHex[b[i] >> 4];
        s += kHex[b[i] & 0x0F];
    }
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Characters without the trailing blanks, as the server counts them.
void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    sqlite3_result_int64(ctx, static_cast<i64>(charCount(s)));
}

// left(text, n) and right(text, n) in characters.
template <bool Left>
void fnSide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const Value n = valueOf(argv[1]);
    // Numbers with a fraction, dates and binary values become -1 and so fall under the same
    // refusal as a negative length.
    const i64 count = n.kind == Kind::Int ? n.i : n.kind == Kind::Text ? textToInt(n.s, "int", INT32_MIN, INT32_MAX) : -1;
    if (count < 0) refuse(std::string("Invalid length parameter passed to the ") + (Left ? "left" : "right") + " function.");
    const std::string s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const size_t total = charCount(s), want = static_cast<size_t>(count);
    std::string out;
    // right() skips the leading characters that are not wanted: for 'a中b' and 2 it skips one
    // character and returns '中b'. The comparison with the total comes first because the unsigned
    // subtraction would otherwise wrap around.
    if (Left) out = firstChars(s, want);
    else out = want >= total ? s : s.substr(firstChars(s, total - want).size());
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// nq_bytes(text): its length as a varchar of the server counts it.
void fnBytes(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Trailing blanks are counted here, unlike in len.
    sqlite3_result_int64(ctx, static_cast<i64>(bytes936(textOf(argv[0]))));
}

// avg: of numbers with a fraction a double. Of whole numbers the server's
// answer depends on the column's type, which SQLite does not keep (a
// decimal column holds 2.00 as 2): an int average drops the remainder, a
// decimal one keeps it. Both agree when there is no remainder; otherwise
// the average is refused. A text or date is refused.
struct Average {
    // Holds whole numbers only, added exactly, while real receives both whole and fractional
    // input. One fractional value in the group switches the result to real.
    i64 sum = 0;
    double real = 0;
    i64 count = 0;
    bool fraction = false;
};

void avgStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // SQLite returns the same zero-filled block for each row of a group and runs no constructor.
    // The fields must therefore stay plain data whose starting value is all zero bytes.
    auto* a = static_cast<Average*>(sqlite3_aggregate_context(ctx, sizeof(Average)));
    if (!a) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    switch (sqlite3_value_type(argv[0])) {
    // Null rows are skipped without being counted, so they do not lower the average.
    case SQLITE_NULL: return;
    case SQLITE_INTEGER: {
        const i64 v = sqlite3_value_int64(argv[0]);
        if (__builtin_add_overflow(a->sum, v, &a->sum)) {
            // The avg callbacks are registered without guarded, so errors are reported directly
            // and nothing here may throw.
            sqlite3_result_error(ctx, "Arithmetic overflow error converting expression to data type int.", -1);
            return;
        }
        a->real += static_cast<double>(v);
        break;
    }
    case SQLITE_FLOAT:
        a->fraction = true;
        a->real += sqlite3_value_double(argv[0]);
        break;
    default:
        sqlite3_result_error(ctx, "Operand data type varchar is invalid for avg operator.", -1);
        return;
    }
    ++a->count;
}

void avgFinal(sqlite3_context* ctx) {
    // Asking for 0 bytes allocates nothing, so a group without rows gives a null pointer and the
    // average is null. For 1 and 3 the result is 2, for 1 and 2.5 it is 1.75, and 1 and 2 end in
    // the error.
    auto* a = static_cast<Average*>(sqlite3_aggregate_context(ctx, 0));
    if (!a || a->count == 0) sqlite3_result_null(ctx);
    else if (a->fraction) sqlite3_result_double(ctx, a->real / static_cast<double>(a->count));
    else if (a->sum % a->count == 0) sqlite3_result_int64(ctx, a->sum / a->count);
    else
        sqlite3_result_error(ctx,
                             "avg of whole numbers with a remainder is not supported: the server's answer depends on "
                             "the column's type; average cast(x as float) or cast(x as int).",
                             -1);
}

// ---- LIKE ------------------------------------------------------------------

std::vector<UChar32> codePoints(std::string_view s) {
    std::vector<UChar32> out;
    int32_t i = 0;
    const int32_t n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
        // U8_NEXT yields a negative value for malformed UTF-8. Replacing it keeps the position
        // moving and lets '_' match the damaged spot as one character.
        out.push_back(c < 0 ? 0xFFFD : c);
    }
    return out;
}

std::string utf8(UChar32 c) {
    char buf[4];
    int32_t n = 0;
    UBool bad = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buf), n, 4, c, bad);
    // A value that cannot be encoded gives an empty string.
    return std::string(buf, static_cast<size_t>(bad ? 0 : n));
}

int compareChar(UChar32 a, UChar32 b) {
    if (a == b) return 0;
    if (a < 0x80 && b < 0x80) {   // the common case without the collator
        const int x = std::tolower(a), y = std::tolower(b);
        if (x == y) return 0;
        // ASCII letters and digits are ordered by code after lowering, so digits precede letters.
        // Punctuation is left to the collator.
        if (std::isalnum(x) && std::isalnum(y)) return x < y ? -1 : 1;
    }
    return compareText(utf8(a), utf8(b));
}

struct PatternItem {
    enum { Any, One, Char, Set } kind = Char;
    UChar32 c = 0;
    bool negate = false;
    // Inclusive pairs; a single character is stored as a range whose two ends are equal.
    std::vector<std::pair<UChar32, UChar32>> ranges;   // of a set
};

// % any run, _ one character, [abc] [a-z] one of a set, [^a] one not in
// it; a character after the escape character stands for itself.
std::vector<PatternItem> compilePattern(const std::string& text, int escape) {
    const std::vector<UChar32> p = codePoints(text);
    std::vector<PatternItem> out;
    for (size_t i = 0; i < p.size(); ++i) {
        PatternItem item;
        const UChar32 c = p[i];
        // Tested before the wildcards, so that an escaped % or _ becomes a plain Char.
        if (escape >= 0 && c == escape) {
            if (i + 1 >= p.size()) refuse("The LIKE pattern '" + text + "' ends with its escape character.");
            item.c = p[++i];
        } else if (c == '%') {
            // Consecutive % signs mean the same as one, and merging them saves likeMatch useless
            // retries. An escaped % has kind Char and is not merged.
            if (!out.empty() && out.back().kind == PatternItem::Any) continue;
            item.kind = PatternItem::Any;
        } else if (c == '_') {
            item.kind = PatternItem::One;
        } else if (c == '[') {
            size_t j = i + 1;
            item.kind = PatternItem::Set;
            if (j < p.size() && p[j] == '^') {
                item.negate = true;
                ++j;
            }
            // Remembers where the members start, after a possible ^, so that a '-' in first place
            // stands for itself. One right before the closing bracket does too.
            const size_t first = j;
            for (; j < p.size() && p[j] != ']'; ++j) {
                UChar32 lo = p[j];
                if (escape >= 0 && lo == escape && j + 1 < p.size()) lo = p[++j];
                else if (lo == '-' && j > first && j + 1 < p.size() && p[j + 1] != ']' && !item.ranges.empty()) {
                    // Widens the single character stored just before into a range: for [a-z] the
                    // pair (a, a) becomes (a, z).
                    item.ranges.back().second = p[++j];   // a-z
                    continue;
                }
                item.ranges.emplace_back(lo, lo);
            }
            if (j >= p.size()) refuse("The LIKE pattern '" + text + "' has a '[' that is not closed.");
            if (item.ranges.empty()) refuse("The LIKE pattern '" + text + "' has an empty '[]'.");
            // Left on the closing bracket, which the outer loop then steps over.
            i = j;
        } else {
            item.c = c;
        }
        out.push_back(std::move(item));
    }
    return out;
}

bool matchesOne(const PatternItem& item, UChar32 c) {
    switch (item.kind) {
    case PatternItem::One: return true;
    case PatternItem::Char: return compareChar(item.c, c) == 0;
    case PatternItem::Set: {
        bool in = false;
        // Range ends are compared through the collation like single characters, so [a-z] also
        // accepts 'M'.
        for (const auto& [lo, hi] : item.ranges)
            if (lo == hi ? compareChar(lo, c) == 0 : compareChar(lo, c) <= 0 && compareChar(c, hi) <= 0) {
                in = true;
                break;
            }
        return in != item.negate;
    }
    // likeMatch handles the Any items itself, so they match no single character here.
    default: return false;
    }
}

bool likeMatch(const std::vector<PatternItem>& pat, const std::vector<UChar32>& s) {
    // Only the latest % is remembered: star is its place in the pattern and mark is where its run
    // ends in the text. An earlier % never needs another try, because the later one can absorb
    // whatever an earlier one would.
    size_t p = 0, i = 0, star = SIZE_MAX, mark = 0;
    while (i < s.size()) {
        if (p < pat.size() && pat[p].kind == PatternItem::Any) {
            star = p++;
            mark = i;
        } else if (p < pat.size() && matchesOne(pat[p], s[i])) {
            ++p;
            ++i;
        } else if (star != SIZE_MAX) {
            // Retries after the % with its run one character longer. For '%ab' on 'aab', 'b' fails
            // against the second 'a', mark moves to 1, and 'ab' then matches the rest.
            p = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p].kind == PatternItem::Any) ++p;
    return p == pat.size();
}

// like(pattern, text[, escape]): SQLite's LIKE operator calls it so.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int k = 0; k < argc; ++k)
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    // No code point is negative, so -1 stands for no escape character.
    int escape = -1;
    if (argc == 3) {
        const std::vector<UChar32> e = codePoints(textOf(argv[2]));
        if (e.size() != 1) refuse("The escape character of LIKE must be one character.");
        escape = e[0];
    }
    // The pattern is the first argument and the text the second, the reverse of how the operator
    // is written: x LIKE y calls like(y, x).
    const auto pattern = compilePattern(textOf(argv[0]), escape);
    sqlite3_result_int(ctx, likeMatch(pattern, codePoints(textOf(argv[1]))) ? 1 : 0);
}

}  // namespace

int AddServerCollation(sqlite3* db) {
    // The comparison functions need no user data, so both the context and the destructor are null.
    const int rc = sqlite3_create_collation_v2(db, kServerCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_collation_v2(db, kDateCollation, SQLITE_UTF8, nullptr, collateDate, nullptr);
}

int AddServerFunctions(sqlite3* db) {
    struct Fn {
        const char* name;
        int args;
        void (*f)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // Each entry is its own instance of guarded. like is listed twice because SQLite registers a
    // name separately for each argument count, and the longer form carries ESCAPE.
    const Fn fns[] = {
        {"nq_add", 2, guarded<fnAdd>, true},
        {"nq_sub", 2, guarded<fnSub>, true},
        {"nq_mul", 2, guarded<fnMul>, true},
        {"nq_div", 2, guarded<fnDiv>, true},
        {"nq_mod", 2, guarded<fnMod>, true},
        {"nq_convert", 4, guarded<fnConvert>, true},
        {"nq_dateadd", 3, guarded<fnDateAdd>, true},
        {"nq_datediff", 3, guarded<fnDateDiff>, true},
        {"getdate", 0, guarded<fnGetDate>, false},
        {"newid", 0, guarded<fnNewId>, false},
        {"len", 1, guarded<fnLen>, true},
        {"nq_left", 2, guarded<fnSide<true>>, true},
        {"nq_right", 2, guarded<fnSide<false>>, true},
        {"like", 2, guarded<fnLike>, true},
        {"like", 3, guarded<fnLike>, true},
        {"nq_bytes", 1, guarded<fnBytes>, true},
    };
    for (const auto& f : fns) {
        // Deterministic lets SQLite reuse a result for equal arguments. getdate and newid must not
        // have it, since their answers change between calls.
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        const int rc = sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.f, nullptr, nullptr, nullptr);
        // Stops at the first failure; functions registered before it stay on the connection.
        if (rc != SQLITE_OK) return rc;
    }
    // Replaces SQLite's built-in avg for one argument on this connection.
    const int rc = sqlite3_create_function_v2(db, "avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                              avgStep, avgFinal, nullptr);
    if (rc != SQLITE_OK) return rc;
    return AddServerCollation(db);
}

}  // namespace ado::sqlite

namespace ado::sqlite {

std::string ExtensionPath() {
    Dl_info info{};
    // Asks the dynamic loader which file holds the code of AddServerFunctions. The result is empty
    // if the loader can't tell.
    if (dladdr(reinterpret_cast<void*>(&AddServerFunctions), &info) == 0 || !info.dli_fname) return {};
    return info.dli_fname;
}

}  // namespace ado::sqlite

// The extension's entry, named after the library's file as SQLite looks for
// it. The driver and this library share one SQLite library in the process.
extern "C" NQ_ADO_EXPORT int sqlite3_nqado_init(sqlite3* db, char** error, const void* /*api*/) {
    const int rc = ado::sqlite::AddServerFunctions(db);
    // SQLite frees the message with its own allocator, so it has to come from sqlite3_mprintf.
    if (rc != SQLITE_OK && error) *error = sqlite3_mprintf("%s", sqlite3_errstr(rc));
    return rc;
}
