// The task management view at the size of a large reporting database: its
// start (tree, name maps, grid of every task, the window shown) and a click
// on a report system, each timed against its floor in the same run.
//
// The floor is the least any view could do with the same data: the same
// rows read through SQLite's C API into a bare table model (a list of rows
// of texts) behind a Qt table view, and a bare Qt tree, shown. View and
// floor alternate within each iteration; the ratio is what to read.

#include "Measure.h"
#include "TextRows.h"
#include "PavrinthView.h"
#include "Resources.h"

#include <reporting/Settings.h>

#include <ado/Connection.h>
#include <forms/Forms.h>
#include <qtui/Application.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QTableView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using pavrinth::CPavrinthView;
using reporting::CGlobalSetting;

constexpr int kSystems = 20;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

void Settle() {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

fs::path BenchFolder() { return fs::temp_directory_path() / ("nq_pavrinth_bench_" + std::to_string(::getpid())); }

void Exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A reporting database of `tasks` tasks over kSystems report systems.
fs::path Prepare(int tasks) {
    const fs::path folder = BenchFolder() / std::to_string(tasks);
    fs::create_directories(folder);
    const fs::path file = folder / "zrreport.db";
    if (fs::exists(file)) return folder;
    std::ifstream in(NQ_REPORT_SCHEMA);
    std::stringstream schema;
    schema << in.rdbuf();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string text = schema.str();
    // The schema's catalog collation is the shim's; SQLite itself knows NOCASE.
    for (size_t at; (at = text.find("Chinese_PRC_CI_AS")) != std::string::npos;) text.replace(at, 17, "NOCASE");
    Exec(db, text);
    Exec(db, "insert into BSC_CompanyType values ('01', '工业企业'), ('02', '商贸企业');"
             "with recursive s(n) as (select 0 union all select n + 1 from s where n < " + std::to_string(kSystems - 1) + ")"
             " insert into BSC_ReportSystem select printf('RS%02d', n), '报表系统' || n, n, '' from s;"
             "with recursive m(n) as (select 0 union all select n + 1 from m where n < 23)"
             " insert into BSC_ReportDate select ReportSystemCode, 202301 + (n / 12) * 100 + n % 12,"
             " (2023 + n / 12) || '年' || (n % 12 + 1) || '月' from BSC_ReportSystem, m;"
             "with recursive t(n) as (select 0 union all select n + 1 from t where n < " + std::to_string(tasks - 1) + ")"
             " insert into BRT_Task select printf('RS%02d', n % " + std::to_string(kSystems) + "), printf('T%06d', n),"
             " '任务' || n, '说明' || n, 202301, case when n % 3 = 0 then -1 else 202412 end, '01', n % 2, 0, 1 from t;");
    sqlite3_close(db);
    return folder;
}

struct View {
    mfc::CFrameWnd frame;
    std::unique_ptr<CPavrinthView> view;
    View() {
        mfc::AfxSetMainWnd(&frame);
        CPavrinthView::ResetLibraryState();
        view = std::make_unique<CPavrinthView>();
        view->Create(&frame);
        frame.SetActiveView(view.get());
        view->GetForm()->setInnerSize(forms::PixelsToTwips(1000), forms::PixelsToTwips(700));
        view->OnInitialUpdate();
        view->GetForm()->Show();
        Settle();
    }
    ~View() {
        view->GetForm()->Unload();
        view.reset();
        mfc::AfxSetMainWnd(nullptr);
        Settle();
    }
};

using Rows = bench::TextRows<7>;

// The floor: the tree's systems and the grid's rows, read and shown bare.
struct Floor {
    QWidget window;
    QTreeWidget* tree = new QTreeWidget;
    QTableView* table = new QTableView;
    Rows rows;
    sqlite3* db = nullptr;
    explicit Floor(const fs::path& folder) {
        sqlite3_open((folder / "zrreport.db").c_str(), &db);
        table->setModel(&rows);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(tree);
        layout->addWidget(table);
        window.resize(1000, 700);
        window.show();
    }
    ~Floor() {
        table->setModel(nullptr);
        sqlite3_close(db);
    }
    // The tree at the start; a click on a system leaves it as it is.
    void fillTree() {
        tree->clear();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select ReportSystemCode || '|' || ReportSystemName from BSC_ReportSystem order by iOrder", -1, &st, nullptr);
        auto* root = new QTreeWidgetItem(tree, QStringList(QStringLiteral("所有报表系统")));
        while (sqlite3_step(st) == SQLITE_ROW)
            new QTreeWidgetItem(root, QStringList(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))));
        sqlite3_finalize(st);
    }
    void fill(const char* system) {
        sqlite3_stmt* st = nullptr;
        // A system's rows through the key's index, as the view reads them.
        const std::string sql =
            std::string(
                "select t.ReportSystemCode, TaskCode, TaskName, TaskDescription, d1.ReportDateName, "
                "d2.ReportDateName, CompanyTypeName from BRT_Task t left join BSC_CompanyType c using "
                "(CompanyTypeCode) "
                "left join BSC_ReportDate d1 on d1.ReportSystemCode = t.ReportSystemCode and d1.ReportDate = "
                "StartReportDate "
                "left join BSC_ReportDate d2 on d2.ReportSystemCode = t.ReportSystemCode and d2.ReportDate = "
                "EndReportDate") +
            (*system ? " where t.ReportSystemCode = ?1" : "");
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        if (*system) sqlite3_bind_text(st, 1, system, -1, SQLITE_STATIC);
        rows.reset([&](std::vector<Rows::Row>& shown) {
            shown.clear();
            while (sqlite3_step(st) == SQLITE_ROW) {
                auto& row = shown.emplace_back();
                for (size_t c = 0; c < row.size(); ++c) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, static_cast<int>(c)));
                    row[c] = QString::fromUtf8(text ? text : "");
                }
            }
        });
        sqlite3_finalize(st);
        Settle();
    }
};

template <class Subject, class Base>
void Measure(benchmark::State& state, int tasks, Subject subject, Base floor) {
    bench::MeasureAgainstFloor(state, subject, floor);
    state.counters["tasks"] = tasks;
}

void Open(const fs::path& folder) {
    ado::Connection& db = CGlobalSetting::GetDBConnection();
    if (db.isOpen()) db.close();
    db.open("Provider=sqlite;Data Source=" + folder.string() + ";initial catalog=zrreport");
}

void ViewStart(benchmark::State& state, int tasks) {
    const fs::path folder = Prepare(tasks);
    Open(folder);
    Floor floor(folder);
    Measure(
        state, tasks,
        [&] {
            const auto t = Clock::now();
            View v;
            return Seconds(t);
        },
        [&] {
            const auto t = Clock::now();
            floor.fillTree();
            floor.fill("");
            return Seconds(t);
        });
}

void SystemClick(benchmark::State& state, int tasks) {
    const fs::path folder = Prepare(tasks);
    Open(folder);
    Floor floor(folder);
    floor.fillTree();
    View v;
    forms::TreeView& tree = *v.view->m_treeReportSystem.tree();
    forms::Node* root = tree.roots().front();
    forms::Node* first = root->child();
    Measure(
        state, tasks,
        [&] {
            tree.userClick(*root);
            Settle();
            const auto t = Clock::now();
            tree.userClick(*first);
            Settle();
            return Seconds(t);
        },
        [&] {
            const auto t = Clock::now();
            floor.fill("RS00");
            return Seconds(t);
        });
    if (v.view->m_gridTask.GetMaxRows() != tasks / kSystems) state.SkipWithError("the click showed another number of rows");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(
        argc, argv,
        [] {
            pavrinth::PavrinthDllMain(pavrinth::DLL_PROCESS_ATTACH);
            for (const auto& [tasks, rounds] : {std::array{1000, 5}, std::array{5000, 3}, std::array{10000, 3},
                                                std::array{20000, 3}}) {
                const std::string size = std::to_string(tasks);
                benchmark::RegisterBenchmark(("pavrinth_start/" + size).c_str(), ViewStart, tasks)
                    ->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("pavrinth_system_click/" + size).c_str(), SystemClick, tasks)
                    ->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
            }
        },
        [] {
            CGlobalSetting::Reset();
            pavrinth::PavrinthDllMain(pavrinth::DLL_PROCESS_DETACH);
            std::error_code ignored;
            fs::remove_all(BenchFolder(), ignored);
        });
}
