// Rows that depend on the account, the year and the scale: stored schedules
// with their configuration documents, log rows, and the copies of sources
// and users that --scale adds.

#include "Layout.h"

#include <com/Date.h>

#include <array>
#include <cstdio>
#include <random>

namespace demo::detail {

namespace {

// Fills the account and system databases with rows computed from the account, the year and the
// scale. SeedAccount first multiplies the alert sources, then stores schedules from two fixed
// lists, each as table columns plus an XML document, and last writes log rows that cycle through
// the schedules just stored. SeedSystem adds generated users with their group and authorisation
// rows. Both insert into existing tables, and the source copies are selected from rows already
// there, so schema and seed texts must be loaded first. No clock is read, so a layout can be
// repeated.
struct ObjectSpec {
    const char* type;
    const char* all;       // "checked" or "unchecked"
    const char* ids;
    const char* groupIds;  // operator types only (nullptr otherwise)
    // Written only when groupIds is set, so an entry with groupIds needs a non-null exUserIds as
    // well, even if it is empty.
    const char* exUserIds;
};

// Values go into the XML as plain numbers without padding or range checks, so 8:00 becomes
// hour="8" minute="0".
struct When {
    int year, month, day, hour, minute;
};

// One entry supplies the table columns, the XML document and the log text of a schedule. The lists
// fill it by position, so moving or adding a field means editing every entry in both of them.
struct ScheduleSpec {
    const char* name;
    const char* source;
    const char* state;
    const char* description;
    // Also becomes cUserId of the log rows written for this schedule.
    const char* creator;
    // The interval is this number times the unit: 30 with "分钟" goes with a prev of 10:00 and a
    // next of 10:30. Both times are typed in, not computed, so they have to be changed together
    // with the interval.
    int sequence;
    const char* unit;          // an rx_enum code of "alert.frequence"
    const char* interrupted;   // "执行" or "忽略"
    When next;
    When prev;                 // all zero: never run
    // Goes into the LogDate attribute of the XML; the LogDate column of the log table is computed
    // in SeedAccount instead.
    const char* logDate;
    // Must be tested before mail, sms and infocenter are read, because those are null when it is
    // false.
    bool notify;               // report-monitoring schedules have no Notify
    const char* mail;
    const char* sms;
    const char* infocenter;
    std::vector<ObjectSpec> objects;
    // Appears only in successful runs; alertResult puts a fixed error text in its place for failed
    // ones.
    const char* result;        // what a run of it reports in the log
};

constexpr When kNever{0, 0, 0, 0, 0};
// Compared by content in SeedAccount, which keeps schedules with this source from being given a
// numbered copy of it.
constexpr const char* kReportSource = "智能报表监控";

// Schedules of the demo account in its login year.
const std::vector<ScheduleSpec>& mainSchedules() {
    // Built on the first call and alive until the program ends. SeedAccount keeps pointers to the
    // entries, so the list has to stay static and unchanged.
    static const std::vector<ScheduleSpec> list = {
        {"应收款每日到期提醒", "应收款到期预警", "启动", "每天上午提醒业务员跟进到期应收款", "demo",
         1, "天", "执行", {2024, 6, 19, 8, 0}, {2024, 6, 18, 8, 0}, "2024-01-05", true,
         "checked", "unchecked", "checked",
         {{"operator", "unchecked", "liqiang,liuyang", "G001", "wangfang"},
          {"customer", "checked", "", nullptr, nullptr}},
         "发现 3 笔七天内到期的应收款，合计 186,400.00 元"},
        {"大客户信用额度监控", "客户信用额度预警", "启动", "重点客户应收余额超过信用额度时通知销售主管",
         "demo", 1, "天", "执行", {2024, 6, 19, 9, 30}, {2024, 6, 18, 9, 30}, "2024-02-20", true,
         "checked", "checked", "checked",
         {{"salesman", "unchecked", "", "G007", ""},
          {"customer", "unchecked", "C0002,C0009", nullptr, nullptr}},
         "客户 O'Neil & Sons（上海东方电器代理）应收余额超出信用额度 12.5%"},
        {"应付款到期周报", "应付款到期预警", "启动", "每周一汇总下周到期的应付款", "zhangwei",
         1, "周", "执行", {2024, 6, 24, 8, 0}, {2024, 6, 17, 8, 0}, "2024-01-08", true,
         "checked", "unchecked", "unchecked",
         {{"operator", "unchecked", "", "G001", ""}, {"vendor", "checked", "", nullptr, nullptr}},
         "下周到期的应付款 5 笔，合计 432,180.00 元"},
        {"销售订单变更即时通知", "销售订单变更通知", "启动", "销售订单变更后通知销售主管审批", "demo",
         30, "分钟", "忽略", {2024, 6, 18, 10, 30}, {2024, 6, 18, 10, 0}, "2024-03-01", true,
         "unchecked", "unchecked", "checked",
         {{"operator", "unchecked", "", "G007", ""},
          {"customer", "unchecked", "C0001,C0003", nullptr, nullptr}},
         "销售订单 SO20240618003 交货日期由 6月25日 改为 7月2日"},
        {"发货延迟每日检查", "销售订单发货延迟预警", "停止", "超过预计发货日期的订单", "liqiang",
         1, "天", "忽略", {2024, 6, 19, 7, 0}, {2024, 6, 10, 7, 0}, "2024-03-15", true,
         "checked", "unchecked", "checked",
         {{"operator", "unchecked", "liqiang", "", ""},
          {"customer", "checked", "", nullptr, nullptr}},
         "没有发货延迟的销售订单"},
        {"采购到货延迟提醒", "采购订单到货延迟预警", "启动", "计划到货日已过仍未入库的采购订单", "demo",
         2, "小时", "执行", {2024, 6, 18, 14, 0}, {2024, 6, 18, 12, 0}, "2024-02-01", true,
         "checked", "unchecked", "checked",
         {{"operator", "unchecked", "", "G003", "yangfan"},
          {"vendor", "unchecked", "V0002,V0004", nullptr, nullptr}},
         "2 张采购订单到货延迟：PO20240610001、PO20240611007"},
        {"安全库存监控", "库存低于安全库存预警", "启动", "现存量低于安全库存时通知仓储部", "demo",
         4, "小时", "执行", {2024, 6, 18, 16, 0}, {2024, 6, 18, 12, 0}, "2024-01-10", true,
         "checked", "checked", "checked", {{"operator", "unchecked", "", "G004", ""}},
         "8 种存货低于安全库存，其中 2 种已无库存"},
        {"合同到期月度提醒", "员工合同到期预警", "启动", "每月初列出三十天内合同到期的员工", "demo",
         1, "月", "执行", {2024, 7, 1, 9, 0}, {2024, 6, 1, 9, 0}, "2024-01-02", true,
         "checked", "unchecked", "checked",
         {{"operator", "unchecked", "", "G005", ""},
          {"employee", "unchecked", "P0002,P0004,P0007", nullptr, nullptr}},
         "3 名员工的劳动合同将在 30 天内到期"},
        {"预算超支控制", "预算控制预警", "启动", "业务单据超出预算时提醒", "demo",
         1, "天", "执行", {2024, 6, 19, 6, 0}, {2024, 6, 18, 6, 0}, "2024-01-15", true,
         "checked", "unchecked", "checked", {},
         "销售费用预算已执行 96.3%，接近控制额度"},
        {"月末结账提醒（财务）", "月末结账提醒", "启动", "每月末提醒财务部结账", "zhangwei",
         1, "月", "执行", {2024, 6, 28, 9, 0}, {2024, 5, 29, 9, 0}, "2024-01-05", true,
         "checked", "checked", "checked", {{"operator", "unchecked", "", "G001", ""}},
         "已提醒总账、应收、应付模块在 6月30日 前结账"},
        {"每日销售日报推送", "每日销售日报", "启动", "每天下班前推送销售日报", "liqiang",
         1, "天", "忽略", {2024, 6, 18, 17, 30}, {2024, 6, 17, 17, 30}, "2024-03-20", true,
         "checked", "unchecked", "unchecked",
         {{"operator", "unchecked", "demo,liqiang", "G002", ""},
          {"customer", "unchecked", "C0001", nullptr, nullptr}},
         "今日销售订单 12 张，发货 9 张，销售额 528,300.00 元"},
        {"日志容量检查", "系统日志容量预警", "停止", "预警日志超过十万行时提醒管理员", "admin",
         1, "周", "忽略", {2024, 6, 24, 2, 0}, kNever, "2024-04-01", true,
         "checked", "unchecked", "unchecked", {{"operator", "unchecked", "admin,wuhao", "", ""}},
         "预警日志共 1,284 行，未超过上限"},
        {"每周数据库备份", "数据库定时备份", "启动", "每周日凌晨备份账套数据库", "admin",
         1, "周", "执行", {2024, 6, 23, 1, 0}, {2024, 6, 16, 1, 0}, "2024-01-03", true,
         "checked", "unchecked", "unchecked", {{"operator", "unchecked", "wuhao", "G006", "qvuser"}},
         "账套 001 已备份到 \\\\NQ-DBSRV\\backup\\zrdata_001_2024_20240616.bak"},
        {"凭证未记账检查", "凭证未记账预警", "启动", "超过三天未记账的凭证", "zhangwei",
         1, "天", "执行", {2024, 6, 19, 8, 30}, {2024, 6, 18, 8, 30}, "2024-01-06", true,
         "checked", "unchecked", "checked", {{"operator", "unchecked", "zhangwei,wangfang", "", ""}},
         "发现 4 张超过三天未记账的凭证"},
        {"生产订单超期检查", "生产订单超期预警", "启动", "超过计划完工日的生产订单", "demo",
         1, "天", "执行", {2024, 6, 19, 7, 30}, {2024, 6, 18, 7, 30}, "2024-04-10", true,
         "checked", "unchecked", "checked", {{"operator", "checked", "", "", ""}},
         "1 张生产订单超期：MO20240601002"},
        {"KB2024;营业收入监控", kReportSource, "启动", "2024年财务快报：营业收入", "demo",
         1, "月", "执行", {2024, 7, 5, 8, 0}, {2024, 6, 5, 8, 0}, "2024-02-01", false,
         nullptr, nullptr, nullptr, {}, "5月营业收入 16,420,000.00 元，环比下降 12.0%"},
        {"KB2024;净利润监控", kReportSource, "启动", "2024年财务快报：净利润", "demo",
         1, "月", "执行", {2024, 7, 5, 8, 0}, {2024, 6, 5, 8, 0}, "2024-02-01", false,
         nullptr, nullptr, nullptr, {}, "5月净利润 980,000.00 元"},
    };
    return list;
}

// Schedules of other accounts and years: few, so that the login's own list
// stands out.
const std::vector<ScheduleSpec>& otherSchedules() {
    // The first entry has a second use: SeedAccount takes it by index as the main account's
    // schedule of the year before. Its dates around the turn of 2023 suit that, so keep it in
    // first place.
    static const std::vector<ScheduleSpec> list = {
        {"应收款月末对账", "应收款到期预警", "停止", "月末与客户对账", "demo",
         1, "月", "执行", {2024, 1, 31, 9, 0}, {2023, 12, 31, 9, 0}, "2023-03-01", true,
         "checked", "unchecked", "checked",
         {{"operator", "unchecked", "", "G001", ""}, {"customer", "checked", "", nullptr, nullptr}},
         "12月有 6 家客户未完成对账"},
        {"库存周报", "库存低于安全库存预警", "启动", "每周一汇总低于安全库存的存货", "demo",
         1, "周", "执行", {2024, 6, 24, 8, 0}, {2024, 6, 17, 8, 0}, "2024-02-01", true,
         "checked", "unchecked", "unchecked", {{"operator", "unchecked", "", "G004", ""}},
         "3 种存货低于安全库存"},
    };
    return list;
}

// Unlike Attr this starts without a space, so the caller writes one after the element name.
std::string whenAttrs(const When& w) {
    return "year=\"" + std::to_string(w.year) + "\" month=\"" + std::to_string(w.month) +
           "\" day=\"" + std::to_string(w.day) + "\" hour=\"" + std::to_string(w.hour) +
           "\" minute=\"" + std::to_string(w.minute) + "\"";
}

// The stored form of a schedule: its AlertSchedule element as the console
// writes it, without the pending-operation marker.
std::string scheduleXml(const ScheduleSpec& s, const std::string& name, const std::string& source,
                        const AccountSpec& spec, long year, const std::string& connString) {
    // Name, source and year come as arguments rather than from the spec and entry, because copies
    // carry a suffix and one schedule belongs to the year before.
    std::string x = "<AlertSchedule";
    x += Attr("name", name);
    x += Attr("source", source);
    x += Attr("state", s.state);
    x += Attr("description", s.description);
    x += Attr("creator", s.creator);
    x += Attr("account", spec.account);
    x += Attr("year", std::to_string(year));
    // A schedule of the year before still names this account's catalog; only its year attribute
    // differs.
    x += Attr("dbname", spec.catalog);
    x += Attr("DataSource", kDataSourceCode);
    x += Attr("AppServer", kAppServer);
    // The catalog is left out of this string, since dbname already carries it.
    x += Attr("ConnString", connString);
    x += Attr("bInPortal", "1");
    x += Attr("LogDate", s.logDate);
    x += ">";
    x += "<Schedule sequence=\"" + std::to_string(s.sequence) + "\"" + Attr("type", s.unit) +
         Attr("interrupted", s.interrupted) + ">";
    x += "<Next " + whenAttrs(s.next) + "/><Prev " + whenAttrs(s.prev) + "/></Schedule>";
    if (s.notify) {
        x += std::string("<Notify") + Attr("mail", s.mail) + Attr("sms", s.sms) +
             Attr("infocenter", s.infocenter) + ">";
        // With no objects, as in the budget schedule, Notify is still written with its channel
        // attributes and an empty body.
        for (const auto& o : s.objects) {
            x += "<Object" + Attr("type", o.type) + Attr("ids", o.ids) + Attr("all", o.all);
            // Customer, vendor and employee objects have null here and get neither attribute; an
            // empty string still writes both.
            if (o.groupIds) x += Attr("GroupIDs", o.groupIds) + Attr("ExUserIDs", o.exUserIds);
            x += "/>";
        }
        x += "</Notify>";
    }
    x += "</AlertSchedule>";
    return x;
}

std::string dateTimeText(long long seconds) {
    const long rest = static_cast<long>(seconds % 86400);
    com::Date d = com::Date::civilFromDays(seconds / 86400);
    d.hour = static_cast<int>(rest / 3600);
    d.minute = static_cast<int>(rest / 60 % 60);
    d.second = static_cast<int>(rest % 60);
    return d.dateTimeText();
}

// Identifiers as the server's newid() writes them; from a fixed seed, so
// that two layouts are the same.
std::string newId(std::mt19937& rng) {
    // The generator is passed by reference and moves on with each digit, so ids from one generator
    // follow a single sequence and depend on the order of calls.
    std::uniform_int_distribution<unsigned> hex(0, 15);
    const char* digits = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        unsigned v = hex(rng);
        // These two digits mark a random UUID: the version is 4 and the variant digit lies between
        // 8 and B. A drawn 14, for example, becomes 8 + 2 = 10, written as A. The digit is drawn
        // before it is replaced, so every position uses up a draw.
        if (i == 12) v = 4;
        if (i == 16) v = 8 + (v & 3);
        id += digits[v];
    }
    return id;
}

// Copy 1 is the original and keeps its name; copy 3 ends in " #3". The suffix must match the one
// SeedAccount appends to KeyName, or copied schedules would point to sources that do not exist.
std::string copyName(const std::string& base, int k) {
    return k == 1 ? base : base + " #" + std::to_string(k);
}

// The result document a run of the schedule left in the log.
std::string alertResult(const ScheduleSpec& s, const std::string& name, int variant) {
    std::string x = "<alert" + Attr("name", name);
    // Picks the failed runs by row number: 7, 18 and 29 among the first 40. A failure has no
    // channel children, so the element is closed at once.
    if (variant % 11 == 7) {
        x += Attr("success", "失败") + Attr("description", "执行失败：无法连接数据库服务器 NQ-DBSRV") + "/>";
        return x;
    }
    x += Attr("success", "成功") + Attr("description", s.result) + ">";
    if (s.notify) {
        // string_view makes this compare the text; == on two char pointers would compare
        // addresses.
        if (std::string_view(s.mail) == "checked") x += "<mail" + Attr("description", "已发送邮件 3 封") + "/>";
        if (std::string_view(s.sms) == "checked") x += "<sms" + Attr("description", "已发送短信 2 条") + "/>";
        if (std::string_view(s.infocenter) == "checked")
            x += "<infocenter" + Attr("description", "已发送到消息中心") + "/>";
    }
    x += "</alert>";
    return x;
}

}  // namespace

void SeedAccount(Database& db, const AccountSpec& spec, const fs::path& root, int scale) {
    // Copies of every source, with their notification types, for benchmarks;
    // each copy reads the seeds only, not the copies made before it.
    if (scale > 1) {
        db.exec("CREATE TEMP TABLE seed_sources AS SELECT * FROM xqtasksource WHERE instr(KeyName, ' #') = 0");
        db.exec("CREATE TEMP TABLE seed_notify AS SELECT * FROM xqtasknotify WHERE instr(sourcekey, ' #') = 0");
        {
            Database::Statement sources(db,
                "INSERT INTO xqtasksource (KeyName, ShowName, description, subid, type, dll, cauthid,"
                " factoryclassid, localeid, iorder, bshow)"
                " SELECT KeyName || ?1, ShowName || ?1, description, subid, type, dll, cauthid,"
                " factoryclassid, localeid, iorder, bshow FROM temp.seed_sources");
            Database::Statement notify(db,
                "INSERT INTO xqtasknotify (sourcekey, localeid, iorder, type, typename, source, filter, sql, sqlGroup)"
                " SELECT sourcekey || ?1, localeid, iorder, type, typename, source, filter, sql, sqlGroup"
                " FROM temp.seed_notify");
            for (int k = 2; k <= scale; ++k) {
                const std::string suffix = " #" + std::to_string(k);
                sources.bind(1, suffix).run();
                notify.bind(1, suffix).run();
            }
        }
        db.exec("DROP TABLE temp.seed_sources");
        db.exec("DROP TABLE temp.seed_notify");
    }

    const std::string connString = WithoutCatalog(ConnectionString(root, spec.catalog));
    Database::Statement config(db,
        "INSERT INTO xqtaskconfig (name, sourcekey, state, creator, description, account, [year], dbname, content)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Database::Statement log(db,
        "INSERT INTO xqtasklog (Objectid, cUserId, content, LogDate, bshow) VALUES (?, ?, ?, ?, ?)");

    struct Stored {
        const ScheduleSpec* spec;
        std::string name;
    };
    std::vector<Stored> stored;
    auto store = [&](const ScheduleSpec& s, long year, int k) {
        std::string name = copyName(s.name, k);
        // Report-monitoring schedules stay with their one source; the others
        // spread over the copies of their source.
        std::string source = s.source == std::string_view(kReportSource) ? s.source : copyName(s.source, k);
        config.bind(1, name).bind(2, source).bind(3, s.state).bind(4, s.creator)
            .bind(5, s.description).bind(6, spec.account).bind(7, std::to_string(year))
            .bind(8, spec.catalog).bind(9, scheduleXml(s, name, source, spec, year, connString)).run();
        stored.push_back({&s, name});
    };

    const int copies = spec.main ? scale : 1;
    for (int k = 1; k <= copies; ++k) {
        if (spec.main) {
            for (const auto& s : mainSchedules()) store(s, spec.year, k);
            // One schedule of the year before, seen only through the
            // schedules of the connection.
            store(otherSchedules()[0], spec.year - 1, k);
        } else {
            for (const auto& s : otherSchedules()) store(s, spec.year, k);
        }
    }

    // Log rows over the month before the login date, oldest first; some
    // hidden, as a cleared-but-kept row would be.
    std::mt19937 rng(static_cast<unsigned>(20240618 + spec.year * 7 + spec.account.size()));
    const int rows = (spec.main ? 40 : 5) * scale;
    const long long start = com::Date::daysFromCivil(2024, 5, 19) * 86400LL + 8 * 3600;
    const long long span = 30LL * 86400;
    for (int i = 0; i < rows; ++i) {
        const Stored& st = stored[static_cast<size_t>(i) % stored.size()];
        long long when = start + span * i / rows + (i * 37 % 50) * 60;
        log.bind(1, newId(rng)).bind(2, st.spec->creator).bind(3, alertResult(*st.spec, st.name, i))
            .bind(4, dateTimeText(when)).bind(5, static_cast<std::int64_t>(i % 13 == 12 ? 0 : 1)).run();
    }
}

// Adds 13 users for each step above 1, so scale 1 adds none and scale 3 adds u00001 to u00026.
// Each user brings one group row and two authorisation rows.
void SeedSystem(Database& db, int scale) {
    static const std::array<const char*, 20> surnames = {
        "王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
        "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "林", "罗"};
    static const std::array<const char*, 16> givenNames = {
        "建国", "秀英", "志强", "丽娟", "海涛", "晓明", "春梅", "俊杰",
        "婷婷", "国华", "文博", "雪梅", "振宇", "玉兰", "子豪", "佳怡"};
    static const std::array<const char*, 5> depts = {"财务部", "销售部", "采购部", "仓储部", "人力资源部"};

    Database::Statement user(db,
        "INSERT INTO ua_user (cUser_Id, cUser_Name, iAdmin, cDept, cEmail, cMobile, bDisabled)"
        " VALUES (?, ?, 0, ?, ?, ?, 0)");
    Database::Statement member(db, "INSERT INTO ua_role (cGroup_Id, cUser_Id) VALUES (?, ?)");
    Database::Statement hold(db,
        "INSERT INTO ua_holdauth (cAcc_Id, iYear, cUser_Id, cAuth_Id) VALUES ('001', ?, ?, 'QV')");

    // Each step of the scale adds as many users as the seeds hold staff.
    constexpr int kStaffPerStep = 13;
    // Runs on across the steps; restarting it for each k would repeat user ids, mobile numbers and
    // names.
    int serial = 0;
    for (int k = 2; k <= scale; ++k) {
        for (int i = 0; i < kStaffPerStep; ++i, ++serial) {
            char id[24];
            std::snprintf(id, sizeof id, "u%05d", serial + 1);
            // The surname changes with every user and the given name with every third, so serial 3
            // takes surname 3 and given name 1. Pairs first repeat at serial 240, so the id, not
            // the name, tells users apart.
            std::string name = std::string(surnames[static_cast<size_t>(serial) % surnames.size()]) +
                               givenNames[static_cast<size_t>(serial / 3) % givenNames.size()];
            const int dept = serial % static_cast<int>(depts.size());
            char mobile[24];
            std::snprintf(mobile, sizeof mobile, "139%08d", serial + 1);
            user.bind(1, id).bind(2, name).bind(3, depts[static_cast<size_t>(dept)])
                .bind(4, std::string(id) + "@huaxia.example.cn").bind(5, mobile).run();
            char group[16];
            // Ties the order of depts to the group codes: index 0, finance, becomes G001 and index
            // 4 becomes G005. Reordering the departments would put users into the wrong groups.
            std::snprintf(group, sizeof group, "G%03d", dept + 1);
            member.bind(1, group).bind(2, id).run();
            // One row for each of the two years that the login files give as cBeginYear and
            // cIYear.
            for (long year : {kYear - 1, kYear}) hold.bind(1, static_cast<std::int64_t>(year)).bind(2, id).run();
        }
    }
}

}  // namespace demo::detail
