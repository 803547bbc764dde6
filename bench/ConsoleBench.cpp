// The alert console at the size of a large installation: its start (the
// documents, the source tree, the schedule grid, the window shown) and a
// click on the alert root, each timed against its floor in the same run.
//
// The floor is the least any console could do with the same data: the
// start-up queries through SQLite's C API, both documents parsed by
// libxml2, and a bare Qt tree and a bare table model (a list of rows of
// texts) behind a Qt table view, of the same size, shown. Console and
// floor alternate within each iteration, so that a busy machine slows both
// alike; the ratio is what to read.

#include "Measure.h"
#include "TextRows.h"
#include "frmLog.h"
#include "frmTask.h"

#include <console/defs.h>
#include <demo/DemoRoot.h>
#include <forms/Forms.h>
#include <hostkit/Services.h>
#include <nqsys/Sys.h>
#include <qtui/Application.h>
#include <qtui/QtWindowSystem.h>
#include <suite/LoginContext.h>
#include <suite/ResourceServices.h>
#include <suite/TaskConfigService.h>
#include <xml/Dom.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTableView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The demo lays out 18 schedules per step of its scale.
constexpr int kSchedulesPerScale = 18;
// The codes the demo installs, QV included.
const std::vector<std::string> kInstalled = {"GL", "AR", "AP", "SA", "PU", "ST", "KJ", "YD", "RP", "FA", "WY", "QV"};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void Settle() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// ---------------------------------------------------------------- demo roots

// The grid's seven columns of texts, as the floor holds them.
using Rows = bench::TextRows<7>;

struct TreeNode {
    int parent;   // index into the nodes, -1 for a root
    QString text;
};

// One laid-out root and what the floor needs to do the console's work by hand.
struct Root {
    int scale = 0;
    fs::path path;
    std::shared_ptr<suite::HostLogin> login;
    std::string sourceText;
    std::string configText;
    std::vector<TreeNode> tree;
    std::vector<Rows::Row> rows;   // the grid under the alert root
    QSize windowSize;
};

fs::path BenchFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "nq-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        return fs::path(pattern);
    }();
    return folder;
}

void Use(const Root& root) {
    sys::SetMachineRoot(root.path);
    suite::ResetResourceServices();
    defs::gLogin = root.login;
}

// Message boxes are answered at once and kept here: one means the console
// did not start as a user would see it, and the run fails.
std::ostringstream gBoxes;

void CheckNoBox() {
    if (!gBoxes.str().empty()) throw std::runtime_error(gBoxes.str());
}

std::shared_ptr<console::frmTask> StartConsole() {
    auto w = std::make_shared<console::frmTask>();
    w->Show();
    Settle();
    CheckNoBox();
    return w;
}

void CloseConsole(std::shared_ptr<console::frmTask>& w) {
    defs::gConfigDirty = false;
    if (w->isLoaded()) w->Unload();
    w.reset();
    Settle();
}

Root& Prepare(int scale) {
    static std::map<int, std::unique_ptr<Root>> roots;
    auto& slot = roots[scale];
    if (slot) {
        Use(*slot);
        return *slot;
    }
    auto root = std::make_unique<Root>();
    root->scale = scale;
    root->path = BenchFolder() / ("scale-" + std::to_string(scale));
    const auto laying = Clock::now();
    demo::LayOutRoot({root->path, scale, true});
    demo::InstallTrees(root->path, NQ_DEMO_INSTALL_MANIFEST);
    suite::InstallResources(root->path / "install" / "Resources");
    std::cerr << "bench: laid out scale " << scale << " in " << Seconds(laying) << " s\n";
    root->login = suite::LoginContext::FromFile(demo::LoginFile(root->path, demo::kDemoUser));
    Use(*root);

    suite::LoginContextPtr login = root->login;
    suite::DatabaseTaskConfigService service;
    service.GetSourceXml(login, root->sourceText);
    service.GetConfigXml(login, root->configText);

    // One start shows what the floor's tree and table hold.
    auto w = StartConsole();
    std::map<const forms::Node*, int> index;
    for (int i = 1; i <= w->SourceTree.count(); ++i) {
        const forms::Node& n = w->SourceTree.item(i);
        index[&n] = i - 1;
        root->tree.push_back({n.parent() ? index.at(n.parent()) : -1, QString::fromStdString(n.text())});
    }
    for (int r = 1; r < w->ConfigGrid.rows(); ++r) {
        Rows::Row row;
        for (int c = 0; c < 7; ++c) row[static_cast<size_t>(c)] = QString::fromStdString(w->ConfigGrid.textMatrix(r, c));
        root->rows.push_back(row);
    }
    root->windowSize = QSize(forms::TwipsToPixels(w->width()), forms::TwipsToPixels(w->height()));
    CloseConsole(w);
    slot = std::move(root);
    return *slot;
}

// ---------------------------------------------------------------- the floor

// The catalogs' text columns sort as the server does: pinyin, case ignored.
int ServerCollation(void*, int n1, const void* a, int n2, const void* b) {
    thread_local UCollator* collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("zh", &status);
        ucol_setStrength(c, UCOL_SECONDARY);
        return c;
    }();
    std::string_view x(static_cast<const char*>(a), static_cast<size_t>(n1));
    std::string_view y(static_cast<const char*>(b), static_cast<size_t>(n2));
    while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
    while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator, x.data(), static_cast<int32_t>(x.size()), y.data(),
                            static_cast<int32_t>(y.size()), &status);
}

// Date columns: no start-up query compares them.
int DateCollation(void*, int n1, const void* a, int n2, const void* b) {
    const int r = std::memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
    return r != 0 ? r : n1 - n2;
}

class Sqlite {
public:
    explicit Sqlite(const fs::path& file, int flags = SQLITE_OPEN_READONLY) {
        if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        sqlite3_create_collation(db_, "Chinese_PRC_CI_AS", SQLITE_UTF8, nullptr, ServerCollation);
        sqlite3_create_collation(db_, "nq_datetime", SQLITE_UTF8, nullptr, DateCollation);
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;

    // Steps every row and reads every column as text; the values read.
    std::vector<std::string> query(const std::string& sql, const std::vector<std::string>& params = {},
                                   int keepColumn = -1) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_) + (": " + sql));
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
        std::vector<std::string> kept;
        size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = sqlite3_column_text(st, c);
                bytes += static_cast<size_t>(sqlite3_column_bytes(st, c));
                if (c == keepColumn && text) kept.emplace_back(reinterpret_cast<const char*>(text));
            }
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        return kept;
    }

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

std::string Marks(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
}

// The rows of the source and schedule documents and of the factory document.
void DocumentQueries(Sqlite& account) {
    account.query("select sourcekey, type, typename, source, filter, sql, sqlGroup from xqtasknotify "
                  "where localeid = ? order by sourcekey, iorder", {demo::kLanguage});
    account.query("select KeyName, ShowName, description, subid, type, dll, cauthid, factoryclassid "
                  "from xqtasksource where localeid = ? order by iorder", {demo::kLanguage});
    account.query("select name, sourcekey, state, creator, description, account, [year], dbname, content "
                  "from xqtaskconfig where account = ? order by name", {demo::kAccount});
    account.query("select * from xqtaskfactory");
}

// The queries the console's start runs: the started subsystems, the source
// and schedule documents, the factory document and the tree's build.
void FloorQueries(const Root& root) {
    std::vector<std::string> started;
    {
        Sqlite system(demo::CatalogFile(root.path, demo::kSystemCatalog));
        started = system.query("select cSub_Id from nq_started_subsys where cAcc_Id = ? order by iorder, cSub_Id",
                               {demo::kAccount}, 0);
    }
    Sqlite account(demo::CatalogFile(root.path, demo::kAccountCatalog));
    account.query("attach database '" + demo::CatalogFile(root.path, demo::kSystemCatalog).string() + "' as zrsystem");
    DocumentQueries(account);
    for (const std::string type : {"alert", "time"}) {
        std::vector<std::string> params = kInstalled;
        params.insert(params.end(), started.begin(), started.end());
        params.insert(params.end(), {type, demo::kLanguage, type, demo::kLanguage});
        account.query("select csub_id, csub_name from zrsystem.ua_subsys_base where csub_id in (" +
                          Marks(kInstalled.size()) + ") and csub_id in (" + Marks(started.size()) +
                          ") and (csub_id in (select subid from xqtasksource where type = ? and bshow = 1"
                          " and localeid = ?) or csub_id in (select subid from xqtaskfactory where type = ?"
                          " and FunctionType = 1)) and localeid = ? order by iorder",
                      params);
        account.query("select * from xqtasksource where subid is null and type = ? and bshow = 1", {type});
        params = {demo::kLanguage, type};
        params.insert(params.end(), kInstalled.begin(), kInstalled.end());
        params.insert(params.end(), started.begin(), started.end());
        account.query("select * from xqtasksource where bshow = 1 and localeid = ? and type = ? and ((subid in (" +
                          Marks(kInstalled.size()) + ") and subid in (" + Marks(started.size()) +
                          ")) or subid is null)" + (type == std::string("alert") ? " order by iorder" : ""),
                      params);
    }
}

void FloorParse(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
                                  XML_PARSE_NOBLANKS | XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!doc) throw std::runtime_error("the floor cannot parse a document");
    xmlFreeDoc(doc);
}

// The grid's rows shown again, in one reset.
void FillTable(Rows& rows, const Root& root) {
    rows.reset([&](std::vector<Rows::Row>& shown) { shown.assign(root.rows.begin(), root.rows.end()); });
}

// A window with a bare tree and a bare table holding what the console shows.
struct FloorWindow {
    Rows rows;   // outlives the view, which is deleted with `top`
    QWidget top;
    QTreeWidget* tree;
    QTableView* table;

    explicit FloorWindow(const Root& root) {
        top.resize(root.windowSize);
        auto* layout = new QHBoxLayout(&top);
        tree = new QTreeWidget(&top);
        tree->setHeaderHidden(true);
        table = new QTableView(&top);
        table->setModel(&rows);
        layout->addWidget(tree, 1);
        layout->addWidget(table, 3);
        std::vector<QTreeWidgetItem*> items;
        items.reserve(root.tree.size());
        for (const TreeNode& n : root.tree) {
            auto* item = new QTreeWidgetItem(QStringList(n.text));
            if (n.parent < 0)
                tree->addTopLevelItem(item);
            else
                items[static_cast<size_t>(n.parent)]->addChild(item);
            items.push_back(item);
        }
        FillTable(rows, root);
        top.show();
        Settle();
    }
};


// ---------------------------------------------------------------- save

constexpr int kChangedSchedules = 1000;

// One changed schedule as the save stores it.
struct StoredRow {
    std::string name, source, state, creator, description, account, year, dbname, content;
};

std::string AttributeOf(const xml::Node& el, const char* name) { return el.getAttribute(name).value_or(""); }

// Changes the description of the first `kChangedSchedules` schedules, marks
// them changed as an edit does, and returns the rows a save writes for them.
std::vector<StoredRow> ChangeSchedules(int round) {
    std::vector<StoredRow> rows;
    for (xml::Node& el : defs::gConfigDoc->selectNodes("//AlertSchedule")) {
        if (static_cast<int>(rows.size()) == kChangedSchedules) break;
        el.setAttribute("description", "changed in round " + std::to_string(round));
        el.setAttribute("operate", "UPDATE");
        xml::Node copy = el.cloneNode(true);
        copy.removeAttribute("operate");
        rows.push_back({AttributeOf(el, "name"), AttributeOf(el, "source"), AttributeOf(el, "state"),
                        AttributeOf(el, "creator"), AttributeOf(el, "description"), AttributeOf(el, "account"),
                        AttributeOf(el, "year"), AttributeOf(el, "dbname"), copy.xml()});
    }
    defs::gConfigDirty = true;
    return rows;
}

// The same rows updated through SQLite's C API in one transaction, then
// what the documents' reload must read: the rows of both documents and
// the factory rows, both document texts parsed by libxml2.
void FloorSave(const Root& root, const std::vector<StoredRow>& rows) {
    Sqlite account(demo::CatalogFile(root.path, demo::kAccountCatalog), SQLITE_OPEN_READWRITE);
    sqlite3* db = account.handle();
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "update xqtaskconfig set sourcekey = ?, state = ?, creator = ?, description = ?, "
                           "account = ?, [year] = ?, dbname = ?, content = ? where name = ? and account = ?",
                           -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (const StoredRow& r : rows) {
        int i = 0;
        for (const std::string* v : {&r.source, &r.state, &r.creator, &r.description, &r.account, &r.year,
                                     &r.dbname, &r.content, &r.name, &r.account})
            sqlite3_bind_text(st, ++i, v->c_str(), static_cast<int>(v->size()), SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        if (sqlite3_changes(db) != 1) throw std::runtime_error("the floor updated no row for " + r.name);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));

    DocumentQueries(account);
    FloorParse(root.sourceText);
    FloorParse(root.configText);
}

void ConsoleSave(benchmark::State& state, int scale) {
    Root& root = Prepare(scale);
    auto w = StartConsole();
    int round = 0;
    bool saved = true;
    bench::MeasureAgainstFloor(
        state,
        [&] {
            ChangeSchedules(++round);
            const auto t = Clock::now();
            w->SaveConfig();
            Settle();
            const double s = Seconds(t);
            // The save says it saved in a box; anything else is a failure.
            if (defs::gConfigDirty) saved = false;
            gBoxes.str("");
            return s;
        },
        [&] {
            const std::vector<StoredRow> rows = ChangeSchedules(++round);
            defs::gConfigDirty = false;
            const auto t = Clock::now();
            FloorSave(root, rows);
            return Seconds(t);
        });
    state.counters["changed"] = kChangedSchedules;
    if (!saved) state.SkipWithError("the console did not save");
    CloseConsole(w);
}

// ---------------------------------------------------------------- log viewer

// Replaces the root's log by `rows` shown rows, a second apart, in one
// transaction: the console's service would take far longer to write them.
void LayOutLog(const Root& root, long rows) {
    static std::map<std::string, long> laidOut;
    long& current = laidOut[root.path.string()];
    if (current == rows) return;
    const auto laying = Clock::now();
    Sqlite account(demo::CatalogFile(root.path, demo::kAccountCatalog), SQLITE_OPEN_READWRITE);
    sqlite3* db = account.handle();
    sqlite3_exec(db, "begin; delete from xqtasklog", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into xqtasklog (Objectid, cUserId, content, LogDate, bshow) values (?, 'demo', ?, ?, 1)",
                       -1, &st, nullptr);
    for (long i = 0; i < rows; ++i) {
        char id[64];
        std::snprintf(id, sizeof id, "00000000-0000-0000-0000-%012ld", i);
        const std::string content =
            "<alert name='任务" + std::to_string(i) + "' success='true' description='完成'/>";
        const long t = i;
        char date[64];
        std::snprintf(date, sizeof date, "2024-%02ld-%02ld %02ld:%02ld:%02ld", 1 + t / 2678400 % 12,
                      1 + t / 86400 % 31, t / 3600 % 24, t / 60 % 60, t % 60);
        sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, content.c_str(), static_cast<int>(content.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, date, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    current = rows;
    std::cerr << "bench: laid out " << rows << " log rows in " << Seconds(laying) << " s\n";
}

// The viewer's open through SQLite's C API: the number of pages and the first.
void FloorLogOpen(const Root& root) {
    Sqlite account(demo::CatalogFile(root.path, demo::kAccountCatalog));
    account.query("select count(*) from xqtasklog where bshow = 1");
    account.query("select * from xqtasklog where bshow = 1 order by logdate limit " +
                  std::to_string(console::frmLog::kPageSize));
}

// A page through SQLite's C API, found by the log date it starts from (read
// beforehand, untimed), as a cursor bounded by the page would.
double FloorLogPage(const Root& root, long page) {
    Sqlite account(demo::CatalogFile(root.path, demo::kAccountCatalog));
    const std::vector<std::string> from =
        account.query("select logdate from xqtasklog where bshow = 1 order by logdate limit 1 offset " +
                          std::to_string((page - 1) * console::frmLog::kPageSize), {}, 0);
    if (from.empty()) throw std::runtime_error("the floor found no page " + std::to_string(page));
    const auto t = Clock::now();
    account.query("select * from xqtasklog where bshow = 1 and logdate >= ? order by logdate limit " +
                      std::to_string(console::frmLog::kPageSize), from);
    return Seconds(t);
}

void LogOpen(benchmark::State& state, long rows) {
    Root& root = Prepare(100);
    LayOutLog(root, rows);
    bench::MeasureAgainstFloor(
        state,
        [&] {
            const auto t = Clock::now();
            auto viewer = std::make_unique<console::frmLog>();
            viewer->Show();
            Settle();
            const double s = Seconds(t);
            CheckNoBox();
            if (viewer->mPageCount * console::frmLog::kPageSize < rows) throw std::runtime_error("the log is short");
            viewer->Unload();
            viewer.reset();
            Settle();
            return s;
        },
        [&] {
            const auto t = Clock::now();
            FloorLogOpen(root);
            return Seconds(t);
        });
    state.counters["rows"] = static_cast<double>(rows);
}

// A turn to the next page in the middle of the log.
void LogPageTurn(benchmark::State& state, long rows) {
    Root& root = Prepare(100);
    LayOutLog(root, rows);
    console::frmLog viewer;
    viewer.Show();
    Settle();
    CheckNoBox();
    const long middle = viewer.mPageCount / 2;
    viewer.mPage = middle;
    viewer.RefreshPage();
    Settle();
    bench::MeasureAgainstFloor(
        state,
        [&] {
            const auto t = Clock::now();
            viewer.cmdNext.userClick();
            Settle();
            return Seconds(t);
        },
        [&] { return FloorLogPage(root, viewer.mPage); });
    CheckNoBox();
    state.counters["rows"] = static_cast<double>(rows);
    viewer.Unload();
    Settle();
}

// ---------------------------------------------------------------- benchmarks

// The console's time is the benchmark's, the floor's and their ratio are
// counters (Measure.h).
template <class Console, class Floor>
void Measure(benchmark::State& state, const Root& root, Console console, Floor floor) {
    bench::MeasureAgainstFloor(state, console, floor);
    state.counters["schedules"] = root.scale * kSchedulesPerScale;
}

void ConsoleStart(benchmark::State& state, int scale) {
    Root& root = Prepare(scale);
    Measure(
        state, root,
        [&] {
            const auto t = Clock::now();
            auto w = StartConsole();
            const double s = Seconds(t);
            CloseConsole(w);
            return s;
        },
        [&] {
            const auto t = Clock::now();
            FloorQueries(root);
            FloorParse(root.sourceText);
            FloorParse(root.configText);
            double s = 0;
            {
                FloorWindow window(root);
                s = Seconds(t);
            }
            Settle();
            return s;
        });
}

void NodeClick(benchmark::State& state, int scale) {
    Root& root = Prepare(scale);
    auto w = StartConsole();
    FloorWindow floorWindow(root);
    forms::Node& alert = w->SourceTree.item("alert");
    forms::Node& time = w->SourceTree.item("time");
    Measure(
        state, root,
        [&] {
            w->SourceTree.userClick(time);
            Settle();
            const auto t = Clock::now();
            w->SourceTree.userClick(alert);
            Settle();
            return Seconds(t);
        },
        [&] {
            floorWindow.rows.reset([](std::vector<Rows::Row>& shown) { shown.clear(); });
            Settle();
            const auto t = Clock::now();
            FillTable(floorWindow.rows, root);
            Settle();
            return Seconds(t);
        });
    if (w->ConfigGrid.rows() - 1 != static_cast<int>(root.rows.size()))
        state.SkipWithError("the click showed another number of rows than the start");
    CloseConsole(w);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(
        argc, argv,
        [] {
            if (auto* qt = dynamic_cast<qtui::QtWindowSystem*>(&forms::CurrentWindowSystem()))
                qt->answerBoxesUnattended(&gBoxes);
            hostkit::RegisterSuiteServices();
            // 1,800, 5,400 and 18,000 schedules; fewer rounds where one is long.
            for (const auto& [scale, starts, clicks] :
                 {std::array{100, 5, 10}, std::array{300, 3, 10}, std::array{1000, 3, 10}}) {
                const std::string size = std::to_string(scale * kSchedulesPerScale);
                benchmark::RegisterBenchmark(("console_start/" + size).c_str(), ConsoleStart, scale)
                    ->Iterations(starts)->UseManualTime()->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("node_click/" + size).c_str(), NodeClick, scale)
                    ->Iterations(clicks)->UseManualTime()->Unit(benchmark::kMillisecond);
            }
            // 1,000 of 1,800 schedules changed and saved.
            benchmark::RegisterBenchmark("console_save/1000", ConsoleSave, 100)
                ->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
            for (const long rows : {100000L, 1000000L}) {
                benchmark::RegisterBenchmark(("log_open/" + std::to_string(rows)).c_str(), LogOpen, rows)
                    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("log_page_turn/" + std::to_string(rows)).c_str(), LogPageTurn, rows)
                    ->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
            }
        },
        [] {
            std::error_code ignored;
            fs::remove_all(BenchFolder(), ignored);
        });
}
