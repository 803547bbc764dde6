// The schedule grid: which schedules a node shows, and the columns of a row.

#include "frmTaskFixture.h"

#include <forms/Forms.h>

#include <functional>

namespace consoletest {
namespace {

class ScheduleGrid : public TaskWindowTest {
protected:
    ScheduleGrid() {
        SetInstalled({"GL", "KJ", "RP", "FA"});
        window = Make();
        window->ConfigGrid.setCols(7);
        window->ConfigGrid.setHeaderText("序号|任务名称|任务源|状态|创建人|描述");
        SetDoc(defs::gSourceDoc,
               "<AlertSources>"
               "<Alert name='A1' type='alert' subid='GL' showname='凭证'/>"
               "<Alert name='A2' type='alert' subid='' showname='接口'/>"
               "<Alert name='T1' type='time' subid='KJ' showname='考勤'/>"
               "<Alert name='智能报表监控' type='alert' subid='RP' showname='报表'/>"
               "<Alert name=\"O'Brien\" type='alert' subid='GL'/>"
               "<Alert name='F1' type='alert' subid='FA' showname='折旧'/>"
               "<Alert name='M1' type='alert' subid='MO' showname='生产'/>"
               "<Alert name='A1' type='time' subid='KJ' showname='second A1'/>"
               "</AlertSources>");
        SetDoc(defs::gConfigDoc,
               "<AlertConfig>"
               "<AlertSchedule name='s1' source='A1' state='启动' creator='demo' description='d1' operate='NONE'/>"
               "<AlertSchedule name='s2' source='A2' state='停止' creator='wang' description='d2' operate='UPDATE'/>"
               "<AlertSchedule name='s3' source='T1' operate='ADD'/>"
               "<AlertSchedule name='RPT;1' source='智能报表监控' description='月报监控' operate='NONE'/>"
               "<AlertSchedule name='s5' source='Ghost' state='启动' operate='NONE'/>"
               "<AlertSchedule name='s6' source='A1' operate='DELETE'/>"
               "<AlertSchedule name='s7' source='A1'/>"
               "<Group><AlertSchedule name='s8' source=\"O'Brien\" state='其他' operate='NONE'/></Group>"
               "<AlertSchedule name='s9' source='F1' state='' operate='NONE'/>"
               "<AlertSchedule name='s10' source='M1' operate='NONE'/>"
               "</AlertConfig>");
        auto& t = window->SourceTree;
        t.add(nullptr, forms::Relationship::Last, "alert", "").setTag("alert_root");
        t.add(nullptr, forms::Relationship::Last, "time", "").setTag("time_root");
        t.add(nullptr, forms::Relationship::Last, "other_alert", "").setTag("alert_other");
        t.add(nullptr, forms::Relationship::Last, "other_time", "").setTag("time_other");
        t.add(nullptr, forms::Relationship::Last, "GL_alert", "").setTag("alert_sub");
        t.add(nullptr, forms::Relationship::Last, "KJ_time", "").setTag("time_sub");
        t.add(nullptr, forms::Relationship::Last, "A1", "").setTag("alert_source");
        t.add(nullptr, forms::Relationship::Last, "Ghost", "").setTag("alert_source");
        t.add(nullptr, forms::Relationship::Last, "O'Brien", "").setTag("alert_source");
        t.add(nullptr, forms::Relationship::Last, "T1", "").setTag("time_source");
        t.add(nullptr, forms::Relationship::Last, "odd", "").setTag("alert_leaf");
    }

    // The names the rows stand for: column 6 when set, else column 1.
    std::vector<std::string> Shown(const std::string& key) {
        window->FillConfigGrid(window->SourceTree.item(key));
        std::vector<std::string> names;
        const forms::Grid& g = window->ConfigGrid;
        for (int r = 1; r < g.rows(); ++r) {
            EXPECT_EQ(g.textMatrix(r, 0), std::to_string(r)) << key;
            names.push_back(g.textMatrix(r, 6).empty() ? g.textMatrix(r, 1) : g.textMatrix(r, 6));
        }
        return names;
    }

    std::shared_ptr<RecordingTask> window;
};

using Names = std::vector<std::string>;

TEST_F(ScheduleGrid, EachNodeKindShowsItsSchedules) {
    struct Case {
        const char* key;
        Names names;
        bool add;
    } cases[] = {
        // Roots: the type, and a subsystem in the installed list (FA although
        // it is not started, an empty subid always, MO never).
        {"alert", {"s1", "s2", "RPT;1", "s8", "s9"}, false},
        {"time", {"s3"}, false},
        {"other_alert", {"s2"}, false},
        {"other_time", {}, false},
        {"GL_alert", {"s1", "s8"}, false},
        {"KJ_time", {"s3"}, false},
        // A source: by its key alone; the first Alert of that name decides
        // nothing here.
        {"A1", {"s1"}, true},
        {"Ghost", {"s5"}, true},
        {"O'Brien", {"s8"}, true},
        {"T1", {"s3"}, true},
        {"odd", {}, false},
    };
    for (const Case& c : cases) {
        window->Tlbar.button("add").setEnabled(!c.add);
        EXPECT_EQ(Shown(c.key), c.names) << c.key;
        EXPECT_EQ(window->Tlbar.button("add").enabled(), c.add) << c.key;
        EXPECT_EQ(window->mAdd.enabled(), c.add) << c.key;
        EXPECT_EQ(window->ConfigGrid.textMatrix(0, 1), "任务名称") << c.key;
    }
}

TEST_F(ScheduleGrid, RowColumnsShowNameSourceStateCreatorAndDescription) {
    Shown("alert");
    const forms::Grid& g = window->ConfigGrid;
    ASSERT_EQ(g.rows(), 6);
    const std::vector<std::vector<std::string>> rows = {
        {"1", "s1", "凭证", "启动", "demo", "d1", ""},
        {"2", "s2", "接口", "停止", "wang", "d2", ""},
        {"3", "月报监控", "报表", "启动", "", "月报监控", "RPT;1"},
        {"4", "s8", "", "启动", "", "", ""},
        {"5", "s9", "折旧", "启动", "", "", ""},
    };
    for (int r = 1; r < g.rows(); ++r)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(g.textMatrix(r, c), rows[r - 1][c]) << r << "/" << c;
    // A schedule whose source has no Alert: an empty source name.
    Shown("Ghost");
    EXPECT_EQ(g.textMatrix(1, 2), "");
}

TEST_F(ScheduleGrid, FillingTwiceGivesTheSameRows) {
    const Names first = Shown("alert");
    EXPECT_EQ(Shown("alert"), first);
    EXPECT_EQ(window->ConfigGrid.rows(), static_cast<int>(first.size()) + 1);
}

// Every fill shows the documents as they are now, whatever changed them
// since the fill before.
TEST_F(ScheduleGrid, EachFillShowsTheDocumentsAsTheyAreNow) {
    auto config = [] { return *defs::gConfigDoc; };
    struct Case {
        const char* what;
        std::function<void()> change;
        Names shown;           // under the source A1
        std::string source;    // column 2 of the first row
    };
    const Case cases[] = {
        {"nothing", [] {}, {"s1"}, "凭证"},
        {"a marker set", [&] { config().selectSingleNode("//AlertSchedule[@name='s7']").setAttribute("operate", "ADD"); },
         {"s1", "s7"}, "凭证"},
        {"a schedule deleted",
         [&] { config().selectSingleNode("//AlertSchedule[@name='s1']").setAttribute("operate", "DELETE"); }, {"s7"}, "凭证"},
        {"a schedule added",
         [&] {
             xml::Node el = config().createElement("AlertSchedule");
             el.setAttribute("name", "new");
             el.setAttribute("source", "A1");
             el.setAttribute("operate", "ADD");
             config().documentElement().appendChild(el);
         },
         {"s7", "new"}, "凭证"},
        {"the source renamed",
         [] { defs::gSourceDoc->selectSingleNode("//Alert[@name='A1']").setAttribute("showname", "改名"); },
         {"s7", "new"}, "改名"},
        {"an Alert of the same name put first",
         [] {
             xml::Node first = defs::gSourceDoc->createElement("Alert");
             first.setAttribute("name", "A1");
             first.setAttribute("type", "alert");
             first.setAttribute("showname", "前置");
             xml::Node sources = defs::gSourceDoc->documentElement();
             sources.insertBefore(first, sources.firstChild());
         },
         {"s7", "new"}, "前置"},
        {"the sources reloaded into the same document",
         [] { ASSERT_TRUE(defs::gSourceDoc->loadXML("<AlertSources><Alert name='A1' type='alert' showname='重载'/></AlertSources>")); },
         {"s7", "new"}, "重载"},
        {"another schedule document",
         [] { SetDoc(defs::gConfigDoc, "<c><AlertSchedule name='only' source='A1' operate='NONE'/></c>"); }, {"only"}, "重载"},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Shown("A1"), c.shown) << c.what;
        EXPECT_EQ(window->ConfigGrid.textMatrix(1, console::frmTask::kColSource), c.source) << c.what;
    }
}

TEST_F(ScheduleGrid, WithoutTheInstalledListTheRootsShowNothing) {
    registry::DeleteKeyTree(registry::Root::LocalMachine, "SOFTWARE\\Vestrel\\NQ\\V8.700\\Install\\Installed");
    EXPECT_EQ(Shown("alert"), Names{});
    EXPECT_EQ(Shown("GL_alert"), (Names{"s1", "s8"}));
}

TEST_F(ScheduleGrid, WithoutTheDocumentsNothingChanges) {
    Shown("A1");
    defs::gConfigDoc.reset();
    window->Tlbar.button("add").setEnabled(false);
    window->FillConfigGrid(window->SourceTree.item("alert"));
    EXPECT_EQ(window->ConfigGrid.rows(), 2);
    EXPECT_FALSE(window->Tlbar.button("add").enabled());
}

}  // namespace
}  // namespace consoletest
