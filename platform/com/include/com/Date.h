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
