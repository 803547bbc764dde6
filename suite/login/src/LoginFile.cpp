// Reading a login file. Messages name the file, the line and the key but
// never a value: a connection string may hold a password.

#include <suite/LoginContext.h>

#include <com/Error.h>
#include <com/Text.h>
#include <nqsys/Sys.h>

#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>

namespace suite {

namespace {

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

[[noreturn]] void fail(const std::filesystem::path& path, int line, const std::string& what) {
    throw com::Error(com::Error::kGeneric,
                     "login file " + path.string() + ", line " + std::to_string(line) + ": " + what,
                     "LoginContext");
}

long wholeNumber(const std::string& text, const std::filesystem::path& path, int line,
                 const std::string& key) {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        fail(path, line, key + " is no whole number");
    return v;
}

}  // namespace

std::shared_ptr<HostLogin> LoginContext::FromFile(const std::filesystem::path& path) {
    std::string content = sys::ReadFile(path);
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);

    LoginValues v;
    using Setter = std::function<void(const std::string&, int, const std::string&)>;
    auto text = [](std::string LoginValues::*member, LoginValues& target) {
        return [member, &target](const std::string& value, int, const std::string&) {
            target.*member = value;
        };
    };
    const std::map<std::string, Setter> setters = {
        {"zrdbname", text(&LoginValues::ZrDbName, v)},
        {"datasource", text(&LoginValues::DataSource, v)},
        {"cacc_id", text(&LoginValues::cAcc_Id, v)},
        {"caccname", text(&LoginValues::cAccName, v)},
        {"cuserid", text(&LoginValues::cUserId, v)},
        {"cusername", text(&LoginValues::cUserName, v)},
        {"cserver", text(&LoginValues::cServer, v)},
        {"usertoken", text(&LoginValues::userToken, v)},
        {"languageregion", text(&LoginValues::LanguageRegion, v)},
        {"ciyear", [&](const std::string& value, int line, const std::string& key) {
             v.cIYear = wholeNumber(value, path, line, key);
         }},
        {"cbeginyear", [&](const std::string& value, int line, const std::string& key) {
             v.cBeginYear = wholeNumber(value, path, line, key);
         }},
        {"curdate", [&](const std::string& value, int line, const std::string& key) {
             if (!com::Date::parse(value, v.CurDate)) fail(path, line, key + " is no date");
         }},
    };

    std::istringstream in(content);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        std::string l = trim(raw);
        if (l.empty() || l[0] == '#' || l[0] == ';') continue;
        auto eq = l.find('=');
        if (eq == std::string::npos) fail(path, line, "no key=value line");
        std::string key = trim(std::string_view(l).substr(0, eq));
        if (key.empty()) fail(path, line, "no key before '='");
        auto it = setters.find(com::LowerAscii(key));
        if (it == setters.end()) continue;
        it->second(trim(std::string_view(l).substr(eq + 1)), line, key);
    }
    return std::make_shared<HostLogin>(std::move(v));
}

}  // namespace suite
