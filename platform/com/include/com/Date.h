#pragma once
// A date and time of day, to the second. Its text is the one date form of the
// whole system: "yyyy-mm-dd", or "yyyy-mm-dd hh:nn:ss" when it has a time.
// Header-only so that the layers below the object layer can use it.

#include <cstdio>
#include <string>
#include <string_view>

namespace com {

struct Date {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;

    bool hasTime() const { return hour != 0 || minute != 0 || second != 0; }
    std::string text() const { return hasTime() ? dateTimeText() : dateTimeText().substr(0, 10); }
    std::string dateText() const { return dateTimeText().substr(0, 10); }
    std::string dateTimeText() const {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                      second);
        return buf;
    }

    static bool validDay(int y, int m, int d) {
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
        int max = kDays[m - 1];
        if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) max = 29;
        return d <= max;
    }

    // Parses "yyyy-mm-dd" and "yyyy-mm-dd hh:nn[:ss[.fff]]" ('/' for '-' and
    // 'T' for the space allowed); false when the text is no valid date.
    static bool parse(std::string_view text, Date& out) {
        if (parseCanonical(text, out)) return true;
        auto b = text.find_first_not_of(" \t\r\n");
        if (b == std::string_view::npos) return false;
        auto e = text.find_last_not_of(" \t\r\n");
        std::string t(text.substr(b, e - b + 1));
        Date d;
        char s1 = 0, s2 = 0;
        int used = 0;
        if (std::sscanf(t.c_str(), "%4d%c%2d%c%2d%n", &d.year, &s1, &d.month, &s2, &d.day, &used) != 5)
            return false;
        if (!((s1 == '-' && s2 == '-') || (s1 == '/' && s2 == '/'))) return false;
        std::string rest = t.substr(static_cast<size_t>(used));
        if (!rest.empty()) {
            if (rest[0] != ' ' && rest[0] != 'T') return false;
            rest = rest.substr(1);
            int u1 = 0;
            if (std::sscanf(rest.c_str(), "%2d:%2d%n", &d.hour, &d.minute, &u1) != 2) return false;
            std::string sec = rest.substr(static_cast<size_t>(u1));
            if (!sec.empty()) {
                int u2 = 0;
                if (std::sscanf(sec.c_str(), ":%2d%n", &d.second, &u2) != 1) return false;
                std::string tail = sec.substr(static_cast<size_t>(u2));
                if (!tail.empty() && tail[0] != '.') return false;
            }
        }
        if (!validDay(d.year, d.month, d.day)) return false;
        if (d.hour < 0 || d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 59)
            return false;
        out = d;
        return true;
    }

    // Days since 1970-01-01 of a day of the Gregorian calendar (taken back
    // before its start as well), and the day of such a number, at midnight:
    // date arithmetic by whole days, wherever a layer counts in them.
    static constexpr long long daysFromCivil(long long y, long long m, long long d) {
        y -= m <= 2;
        const long long era = (y >= 0 ? y : y - 399) / 400;
        const long long yoe = y - era * 400;
        const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    }
    static constexpr Date civilFromDays(long long days) {
        const long long z = days + 719468;
        const long long era = (z >= 0 ? z : z - 146096) / 146097;
        const long long doe = z - era * 146097;
        const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long long mp = (5 * doy + 2) / 153;
        Date out;
        out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
        return out;
    }

    friend bool operator==(const Date&, const Date&) = default;

private:
    // The form the system writes ("yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss"),
    // read without scanf: a database column of dates is read a row at a time.
    // Any other text is left to the general parse.
    static bool parseCanonical(std::string_view t, Date& out) {
        if (t.size() != 10 && t.size() != 19) return false;
        auto digits = [&](size_t at, size_t n, int& into) {
            int v = 0;
            for (size_t i = at; i < at + n; ++i) {
                if (t[i] < '0' || t[i] > '9') return false;
                v = v * 10 + (t[i] - '0');
            }
            into = v;
            return true;
        };
        Date d;
        if (t[4] != '-' || t[7] != '-' || !digits(0, 4, d.year) || !digits(5, 2, d.month) || !digits(8, 2, d.day))
            return false;
        if (t.size() == 19 && (t[10] != ' ' || t[13] != ':' || t[16] != ':' || !digits(11, 2, d.hour) ||
                               !digits(14, 2, d.minute) || !digits(17, 2, d.second)))
            return false;
        if (!validDay(d.year, d.month, d.day) || d.hour > 23 || d.minute > 59 || d.second > 59) return false;
        out = d;
        return true;
    }
};

}  // namespace com
