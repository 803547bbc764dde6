// Outside failures while a user works with schedules: each component the
// console calls (the database and the registry among them) is made to fail
// at its Nth call in turn, and each failure point of the atomic file write,
// while a scripted user adds, edits, deletes, stops, saves and runs
// schedules. The process goes on, every message is the console's, and the
// schedules stored afterwards are those of the last save that reported
// success. A commit whose reply is lost is the one point where the store may
// run ahead of what the console was told, until its next save.

#include "frmTaskFixture.h"

#include <support/Faults.h>

#include <console/AlertDocuments.h>

#include <suite/AlertExecutor.h>
#include <suite/PrintContext.h>

#include <ado/Connection.h>
#include <nqsys/Sys.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace consoletest {
namespace {

using console::frmTask;

constexpr const char* kSource = "应收款到期预警";

using support::Faults;
using support::GatedMessageBox;
using support::GatedStrings;

// The real service over the root's database behind a counting gate.
class GatedTaskConfigService final : public suite::TaskConfigService {
public:
    explicit GatedTaskConfigService(Faults& faults) : faults_(faults) {}
    void GetConnectionSchedules(std::string& connstring, std::string& schedules) override {
        faults_.hit(kName);
        real_.GetConnectionSchedules(connstring, schedules);
    }
    void GetSourceXml(suite::LoginContextPtr& login, std::string& xml) override {
        faults_.hit(kName);
        real_.GetSourceXml(login, xml);
    }
    void GetConfigXml(suite::LoginContextPtr& login, std::string& xml) override {
        faults_.hit(kName);
        real_.GetConfigXml(login, xml);
    }
    void SaveConfigXml(std::string& xml, suite::LoginContextPtr& login, bool& ok) override {
        faults_.hit(kName);
        real_.SaveConfigXml(xml, login, ok);
    }
    void GetSaveRefusal(std::string& resourceKey, std::vector<std::string>& values) override {
        faults_.hit(kName);
        real_.GetSaveRefusal(resourceKey, values);
    }
    static constexpr const char* kName = "TaskConfigService";

private:
    Faults& faults_;
    suite::DatabaseTaskConfigService real_;
};

class GatedExecutor final : public suite::AlertExecutor {
public:
    explicit GatedExecutor(Faults& faults) : faults_(faults) {}
    std::string alert(std::string&) override {
        faults_.hit(kName);
        return "<alert success='true' description='done'/>";
    }
    static constexpr const char* kName = "AlertExecutor";

private:
    Faults& faults_;
};

class GatedSysStart final : public suite::ISysStart {
public:
    explicit GatedSysStart(Faults& faults) : faults_(faults) {}
    bool GetAllStartedSys(const std::string&, const std::string&, std::string& codes) override {
        faults_.hit(kName);
        codes = "GL,AR,AP,SA,PU,ST,KJ,YD,RP,WY";
        return true;
    }
    static constexpr const char* kName = "SysStart";

private:
    Faults& faults_;
};

class GatedPrintStore final : public suite::PrintFormatStore {
public:
    explicit GatedPrintStore(Faults& faults) : faults_(faults) {}
    void GetFormat(const std::string&, std::string& layout, const std::string&, suite::PrintContext&, forms::Grid&,
                   std::string&, std::string& message) override {
        faults_.hit(kName);
        layout = "<PrintFormat/>";
        message.clear();
    }
    void SaveFormat(suite::PrintContext&, const std::string&, const std::string&) override { faults_.hit(kName); }
    void GetPrintData(std::string& data, std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&, ado::Recordset&, suite::PrintContext&, forms::Grid&,
                      const std::string&, const std::string&, std::string& message) override {
        faults_.hit(kName);
        data = "<PrintData/>";
        message.clear();
    }
    void SetTableInfo(std::string&, std::string& message) override {
        faults_.hit(kName);
        message.clear();
    }
    static constexpr const char* kName = "PrintFormatStore";

private:
    Faults& faults_;
};

class GatedTranslator final : public suite::FormTranslator {
public:
    explicit GatedTranslator(Faults& faults) : faults_(faults) {}
    void TranslateForm(forms::Form&, const std::string&) override { faults_.hit(kName); }
    void Prepare(std::string& text) override {
        faults_.hit(kName);
        text = "zh-CN";
    }
    static constexpr const char* kName = "FormTranslator";

private:
    Faults& faults_;
};

// The database and the registry fail through their own test hooks: every
// driver call but the lost reply counts as one component, the replies lost
// after commits as another.
constexpr const char* kDatabase = support::StoreFaults::kDatabase;
constexpr const char* kLostReply = support::StoreFaults::kLostReply;
constexpr const char* kRegistry = support::StoreFaults::kRegistry;

// The schedule editor is the user: it fills what the script says, and counts
// as a component that can fail.
class ScriptedTask : public frmTask {
public:
    Faults* faults = nullptr;
    std::function<void(xml::Node&)> fill;
    bool RunScheduleEditor(xml::Node& el, bool) override {
        faults->hit(kEditor);
        if (!fill) return false;
        fill(el);
        return true;
    }
    static constexpr const char* kEditor = "ScheduleEditor";
};

// name -> state|description of the schedules a document holds, the deleted
// ones left out.
using Stored = std::map<std::string, std::string>;

Stored SchedulesOf(const xml::Document& doc) {
    Stored s;
    for (const xml::Node& n : doc.selectNodes("//AlertSchedule")) {
        if (n.getAttribute("operate").value_or("") == "DELETE") continue;
        s[n.getAttribute("name").value_or("")] =
            n.getAttribute("state").value_or("") + "|" + n.getAttribute("description").value_or("");
    }
    return s;
}

using Point = support::FailurePoint;

class InjectedFailures : public TaskWindowTest {
protected:
    InjectedFailures() {
        strings->placeParameters = true;
        Serving(suite::kTaskConfigServiceProgId, [this] { return std::make_shared<GatedTaskConfigService>(faults); });
        Serving(suite::kSysStartProgId, [this] { return std::make_shared<GatedSysStart>(faults); });
        Serving(suite::kPrintFormatStoreProgId, [this] { return std::make_shared<GatedPrintStore>(faults); });
        Serving(suite::kResourceStringsProgId,
                [this] { return std::make_shared<GatedStrings>(faults, strings->texts); });
        Serving(suite::kMessageBoxServiceProgId, [this] { return std::make_shared<GatedMessageBox>(faults, *msgBox); });
        Serving(suite::kFormTranslatorProgId, [this] { return std::make_shared<GatedTranslator>(faults); });
        title = strings->texts.at(defs::kTitleKey);
        saved = strings->texts.at("String.XQ.RX.Task.0083");
    }
    ~InjectedFailures() override {
        sys::InjectWriteFailure(std::nullopt);
        defs::gConfigDirty = false;
        if (window && window->isLoaded()) window->Unload();
    }

    template <class F>
    void Serving(const std::string& progId, F make) {
        scoped.push_back(std::make_unique<com::ScopedFactory>(
            progId, [make] { return std::static_pointer_cast<com::Object>(make()); }));
    }

    // What the database holds for the login, read as a restarted console
    // reads it: fresh documents, nothing failing.
    Stored Restart() {
        sys::InjectWriteFailure(std::nullopt);
        {
            const Faults::Pause pause(faults);
            defs::gConfigDoc.reset();
            defs::LoadAlertDocuments();
        }
        if (!defs::gConfigDoc) return {{"<no document>", ""}};
        return SchedulesOf(*defs::gConfigDoc);
    }

    Stored StoredNow() {
        const Faults::Pause pause(faults);
        suite::DatabaseTaskConfigService real;
        suite::LoginContextPtr l = login;
        std::string config;
        real.GetConfigXml(l, config);
        xml::Document doc;
        if (!doc.loadXML(config)) return {{"<unreadable>", config}};
        return SchedulesOf(doc);
    }

    int RowNamed(const std::string& name) const {
        for (int r = 1; r < window->ConfigGrid.rows(); ++r)
            if (window->ConfigGrid.textMatrix(r, frmTask::kColName) == name) return r;
        return 0;
    }

    // One user action; a save among them moves `lastSaved` when it reports
    // success.
    void Act(const std::string& what, const std::function<void()>& action, bool saves = false) {
        const std::size_t boxes = msgBox->boxes.size();
        const std::optional<Stored> pending =
            saves && defs::gConfigDoc ? std::optional<Stored>(SchedulesOf(*defs::gConfigDoc)) : std::nullopt;
        const bool firedBefore = faults.fired;
        store.acting(what);
        support::HostSurvives(point + ": " + what, action);
        // No schedule leaves the console's document unless the user deleted it.
        if (defs::gConfigDoc) {
            std::set<std::string> held;
            for (const xml::Node& n : defs::gConfigDoc->selectNodes("//AlertSchedule"))
                held.insert(n.getAttribute("name").value_or(""));
            for (const auto& [name, values] : lastSaved)
                EXPECT_TRUE(held.count(name) || deleted.count(name)) << point << ": " << what << " lost " << name;
        }
        bool reported = false;
        bool warned = false;
        for (std::size_t i = boxes; i < msgBox->boxes.size(); ++i) {
            const Box& b = msgBox->boxes[i];
            // Every box is the console's: its title, and a failure as a warning.
            EXPECT_EQ(b.title, title) << point << ": " << what << ": " << b.prompt;
            EXPECT_FALSE(b.prompt.empty()) << point << ": " << what;
            if (b.prompt.find("injected failure") != std::string::npos) {
                EXPECT_EQ(b.buttons, forms::mb::kIconExclamation) << point << ": " << what << ": " << b.prompt;
            }
            if (b.prompt == saved && pending) {
                EXPECT_EQ(b.buttons, forms::mb::kIconInformation) << point;
                reported = true;
            }
            if (b.buttons == forms::mb::kIconExclamation) warned = true;
        }
        if (pending && faults.armed == kLostReply && faults.fired && !firedBefore) {
            // A commit whose reply was lost is told as a failed save and
            // leaves the changes unsaved, though the store holds them.
            EXPECT_TRUE(warned && !reported && defs::gConfigDirty) << point << ": " << what;
            lostReply = *pending;
        } else if (pending && (reported || (!warned && !defs::gConfigDirty && *pending != lastSaved))) {
            // A save whose box could not be shown reports by the state it
            // leaves: no warning and nothing left unsaved.
            lastSaved = *pending;
            lostReply.reset();
        }
        // What the database holds, read past every fault, is what the last
        // successful save said, or what a lost reply's commit stored since.
        if (saves) {
            const Stored stored = StoredNow();
            if (!lostReply || stored != *lostReply) {
                EXPECT_EQ(stored, lastSaved) << point << ": " << what;
            }
        }
    }

    void Click(const std::string& key) { window->ZRTlbar.userClick(key); }
    void SelectRow(const std::string& name) {
        if (const int r = RowNamed(name)) window->ConfigGrid.userSelect(r, frmTask::kColName);
    }

    // The user's session, from opening the window to closing it.
    void Session() {
        lastSaved = initial;
        Act("open", [&] {
            window = std::make_shared<ScriptedTask>();
            window->faults = &faults;
            window->Show();
        });
        // A tree built without the source leaves nothing to click.
        Act("choose the source", [&] {
            if (forms::Node* node = window->SourceTree.find(kSource)) window->SourceTree.userClick(*node);
        });
        auto adding = [](const std::string& name) {
            return [name](xml::Node& el) {
                el.setAttribute("name", name);
                el.setAttribute("source", kSource);
                el.setAttribute("state", "启动");
                el.setAttribute("description", "新增");
                el.setAttribute("account", "001");
                el.setAttribute("year", "2024");
            };
        };
        window->fill = adding("注入新增一");
        Act("add", [&] { Click("add"); });
        Act(
            "save", [&] { Click("save"); }, true);

        window->fill = [](xml::Node& el) { el.setAttribute("description", "改过"); };
        Act("edit", [&] {
            SelectRow("应收款月末对账");
            Click("edit");
        });
        Act(
            "save", [&] { Click("save"); }, true);

        Act("delete", [&] {
            deleted.insert("应收款每日到期提醒");
            SelectRow("应收款每日到期提醒");
            Click("delete");
        });
        window->fill = adding("注入新增二");
        Act("add", [&] { Click("add"); });
        Act("stop", [&] {
            SelectRow("注入新增一");
            Click("stop");
        });
        Act(
            "save", [&] { Click("save"); }, true);

        Act("run", [&] {
            SelectRow("应收款月末对账");
            Click("execute");
        });
        Act("log", [&] { Click("log"); });

        // Leaving with a change: the question's default saves it.
        window->fill = adding("注入新增三");
        Act("add", [&] { Click("add"); });
        Act(
            "close", [&] { window->userClose(); }, true);
        // A save that failed keeps the window open; the user closes it again.
        if (window->isLoaded()) {
            Act(
                "close again", [&] { window->userClose(); }, true);
        }
    }

    void Run(const Point& p) {
        point = p.label();
        // A fresh console process: no document or service kept from before.
        defs::ResetGlobals();
        defs::gLogin = login;
        deleted.clear();
        lostReply.reset();
        store.clear();
        faults = Faults();
        faults.armed = p.component;
        faults.at = p.at;
        sys::InjectWriteFailure(p.stage);
        Session();
        sessionCalls = faults.calls;
        sys::InjectWriteFailure(std::nullopt);
        faults.armed.clear();
        defs::gConfigDirty = false;
        if (window->isLoaded()) window->Unload();
        EXPECT_EQ(Restart(), lastSaved) << point;
    }

    Faults faults;
    std::map<std::string, int> sessionCalls;
    std::vector<std::unique_ptr<com::ScopedFactory>> scoped;
    std::optional<com::ScopedFactory> executorFactory;
    std::shared_ptr<ScriptedTask> window;
    std::string title;
    std::string saved;
    std::string point;
    Stored initial;
    Stored lastSaved;
    std::optional<Stored> lostReply;  // what a commit stored whose reply was lost
    support::StoreFaults store{faults};
    using Place = support::StoreFaults::Place;
    std::set<std::string> deleted;
};

TEST_F(InjectedFailures, EveryFailurePointKeepsTheHostTheMessagesAndTheLastSave) {
    // The executor of the source the user runs.
    {
        suite::DatabaseTaskConfigService real;
        suite::LoginContextPtr l = login;
        std::string sources;
        real.GetSourceXml(l, sources);
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(sources));
        const std::string dll =
            defs::GetNodeText(doc.documentElement(), "//Alert[@name='" + std::string(kSource) + "']/@dll");
        ASSERT_FALSE(dll.empty());
        executorFactory.emplace(dll, [this] { return std::make_shared<GatedExecutor>(faults); });
        std::string config;
        real.GetConfigXml(l, config);
        ASSERT_TRUE(doc.loadXML(config));
        initial = SchedulesOf(doc);
        ASSERT_TRUE(initial.count("应收款月末对账") && initial.count("应收款每日到期提醒"));
    }
    // A clean session sizes the loop: every call it makes of a component is a
    // failure point; it also checks the script does what it claims.
    const support::RootSnapshot laidOut(root.path());
    Run({"", 0, std::nullopt});
    const std::map<std::string, int> counts = sessionCalls;
    const std::vector<Place> cleanPlaces = store.places;
    Stored expected = initial;
    expected.erase("应收款每日到期提醒");
    expected["应收款月末对账"] = expected["应收款月末对账"].substr(0, expected["应收款月末对账"].find('|')) + "|改过";
    expected["注入新增一"] = "停止|新增";
    expected["注入新增二"] = "启动|新增";
    expected["注入新增三"] = "启动|新增";
    ASSERT_EQ(lastSaved, expected);
    for (const char* c : {GatedTaskConfigService::kName, GatedExecutor::kName, ScriptedTask::kEditor,
                          GatedPrintStore::kName, GatedSysStart::kName, GatedStrings::kName, GatedMessageBox::kName,
                          GatedTranslator::kName, kDatabase, kLostReply, kRegistry})
        ASSERT_GT(counts.count(c) ? counts.at(c) : 0, 0) << c;

    for (const Point& p : support::FailurePoints(counts)) {
        // Each point starts from the demo's stored schedules.
        laidOut.restore();
        msgBox->boxes.clear();
        Run(p);
        // The failure is told as a warning, in the words of the layer that
        // failed. Not told, as the console's convention has it: the started
        // subsystems' query and the translator fail quietly (the tree then
        // holds what needs none, the window its own captions); a registry
        // call refused answers like a missing key; the window's load skips
        // the failing step that sizes the grid's columns, and the run of a
        // schedule goes on without the budget sources that are not set up.
        // A text or a box that cannot be had may be the telling itself.
        const std::string told = p.stage                    ? "Cannot write file"
                                 : p.component == kRegistry ? "The registry refused"
                                                            : "injected failure";
        const bool warned = std::any_of(msgBox->boxes.begin(), msgBox->boxes.end(), [&](const Box& b) {
            return b.buttons == forms::mb::kIconExclamation && b.prompt.find(told) != std::string::npos;
        });
        static const std::set<Place> kQuietDatabase = {{"open", 5}, {"run", 2}};
        const bool quiet =
            p.component == GatedSysStart::kName || p.component == GatedTranslator::kName ||
            (p.component == kRegistry && store.refusedCall.rfind("Reg", 0) == 0) ||
            (p.component == kDatabase && kQuietDatabase.count(cleanPlaces[static_cast<std::size_t>(p.at - 1)]));
        if (p.component != GatedStrings::kName && p.component != GatedMessageBox::kName) {
            EXPECT_EQ(warned, !quiet) << point << (p.component == kRegistry ? " " + store.refusedCall : "");
        }
        if (!p.stage) {
            EXPECT_TRUE(faults.fired) << point << " was never reached";
        }
    }
}

}  // namespace
}  // namespace consoletest
