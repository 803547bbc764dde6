// Outside failures while a person works in the early set-up: each component
// it calls (the database and the registry among them) is made to fail at its
// Nth call in turn, and each failure point of the schedule file's atomic
// write, while a scripted user opens the list as the host does, adds, edits
// (picking a role), saves and closes with a change. Show always returns,
// every message is the set-up's (no title, a failure plain, in the user's
// words), no schedule leaves the document, and the file and a restarted
// set-up hold the schedules of the last save that reported success.

#include "SetupFixture.h"
#include "clsAlert.h"
#include "frmSchedule.h"
#include "frmSelect.h"
#include "frmTask.h"

#include <alertsetup/Alert.h>

#include <suite/ReferClient.h>
#include <suite/ReferStandIn.h>

#include <nqsys/Sys.h>
#include <registry/Registry.h>
#include <support/Faults.h>

#include <optional>
#include <algorithm>

namespace setuptest {
namespace {

using alertsetup::frmTask;
using support::Faults;
using Editor = alertsetup::frmSchedule;

// The suite's real services behind counting gates: each call passes the
// gate first. Several gated objects may share one real one, as the real ones
// keep their state in the suite.
template <class I>
class Gated : public I {
protected:
    Gated(Faults& faults, std::shared_ptr<I> real, const char* name)
        : faults_(faults), real_(std::move(real)), name_(name) {}
    I& pass() const {
        faults_.hit(name_);
        return *real_;
    }

private:
    Faults& faults_;
    std::shared_ptr<I> real_;
    const char* name_;
};

class GatedResService final : public Gated<suite::ResourceServiceWrapper> {
public:
    GatedResService(Faults& f, std::shared_ptr<suite::ResourceServiceWrapper> real)
        : Gated(f, std::move(real), kName) {}
    void Init(const std::string& folder) override { pass().Init(folder); }
    static constexpr const char* kName = "ResourceService";
};

class GatedSetting final : public Gated<suite::LanguageSetting> {
public:
    GatedSetting(Faults& f, std::shared_ptr<suite::LanguageSetting> real) : Gated(f, std::move(real), kName) {}
    void SetLanguageCode(const std::string& code) override { pass().SetLanguageCode(code); }
    std::string LanguageCode() const override { return pass().LanguageCode(); }
    static constexpr const char* kName = "LanguagePackage";
};

class GatedPackage final : public Gated<suite::LanguagePackage> {
public:
    GatedPackage(Faults& f, std::shared_ptr<suite::LanguagePackage> real)
        : Gated(f, std::move(real), kName), faults_(f) {}
    void StartPackage(std::string& status) override { pass().StartPackage(status); }
    void StopPackage() override { pass().StopPackage(); }
    std::shared_ptr<suite::LanguageResources> GetLanguageResources() override { return pass().GetLanguageResources(); }
    std::shared_ptr<suite::LanguageSetting> GetLanguageSetting() override {
        return std::make_shared<GatedSetting>(faults_, pass().GetLanguageSetting());
    }
    static constexpr const char* kName = GatedSetting::kName;

private:
    Faults& faults_;
};

class GatedTranslator final : public Gated<suite::FormTranslator> {
public:
    GatedTranslator(Faults& f, std::shared_ptr<suite::FormTranslator> real) : Gated(f, std::move(real), kName) {}
    void TranslateForm(forms::Form& form, const std::string& windowKey) override {
        pass().TranslateForm(form, windowKey);
    }
    void Prepare(std::string& text) override { pass().Prepare(text); }
    static constexpr const char* kName = "FormTranslator";
};

class GatedResLog final : public Gated<suite::ResourceLog> {
public:
    GatedResLog(Faults& f, std::shared_ptr<suite::ResourceLog> real) : Gated(f, std::move(real), kName) {}
    void Unload() override { pass().Unload(); }
    static constexpr const char* kName = "ResourceLog";
};

// A login component of its own per creation, as the set-up gets one.
class GatedLogin final : public Gated<suite::clsLogin>, public suite::ReferLogin {
public:
    GatedLogin(Faults& f, std::shared_ptr<suite::LoginComponent> real = std::make_shared<suite::LoginComponent>())
        : Gated(f, real, kName), refer_(real) {}
    std::string cServer() const override { return pass().cServer(); }
    void SetcServer(const std::string& server) override { pass().SetcServer(server); }
    std::string cSerial() const override { return pass().cSerial(); }
    void RemoteExec(std::string& request) override { pass().RemoteExec(request); }
    bool login(const std::string& subsystem, const std::string& account, const std::string& year,
               const std::string& user, const std::string& password, const std::string& date,
               std::string& server) override {
        return pass().login(subsystem, account, year, user, password, date, server);
    }
    std::string ShareString() const override { return pass().ShareString(); }
    std::string AccountConnection() const override { return refer_->AccountConnection(); }
    static constexpr const char* kName = "LoginComponent";

private:
    std::shared_ptr<suite::LoginComponent> refer_;
};

// Created for every pick of recipients; the operators' picker uses none of
// its members.
class GatedRefer final : public Gated<suite::ReferClient> {
public:
    GatedRefer(Faults& f, std::shared_ptr<suite::ReferClient> real) : Gated(f, std::move(real), kName) {}
    void EnumRefInit(suite::ReferLoginPtr& login, com::Variant& v, bool multi, short& kind,
                     std::string& filter) override {
        pass().EnumRefInit(login, v, multi, kind, filter);
    }
    void StrRefInit(suite::ReferLoginPtr& login, bool multi, const std::string& a, std::string& sql,
                    const std::string& b, std::string& table) override {
        pass().StrRefInit(login, multi, a, sql, b, table);
    }
    void Show() override { pass().Show(); }
    ado::Recordset recmx() override { return pass().recmx(); }
    static constexpr const char* kName = "ReferClient";
};

constexpr const char* kDatabase = support::StoreFaults::kDatabase;
constexpr const char* kRegistry = support::StoreFaults::kRegistry;

// name -> state|description|account|year|roles of every schedule a document
// holds, the roles those of its operator recipients.
using Stored = std::map<std::string, std::string>;

Stored SchedulesOf(const xml::Document& doc) {
    Stored s;
    for (const xml::Node& n : doc.selectNodes("//AlertSchedule")) {
        auto a = [&](const char* name) { return n.getAttribute(name).value_or(""); };
        s[a("name")] = a("state") + "|" + a("description") + "|" + a("account") + "|" + a("year") + "|" +
                       defs::GetNodeText(n, "Notify/Object[@type='operator']/@GroupIDs");
    }
    return s;
}

using Point = support::FailurePoint;

class SetupInjectedFailures : public SetupTest {
protected:
    SetupInjectedFailures() {
        registry::SetString(registry::Root::LocalMachine,
                            std::string("Software\\Vestrel\\NQ\\") + defs::kVersion + "\\Setup", "DefaultLanguage",
                            "zh-CN");
        suite::InstallResources(root.path() / "install" / "Resources");
        suite::RegisterResourceServices();
        auto resService = com::CreateObject<suite::ResourceServiceWrapper>(suite::kResourceServiceWrapperProgId);
        auto package = com::CreateObject<suite::LanguagePackage>(suite::kLanguagePackageProgId);
        auto translator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
        auto resLog = com::CreateObject<suite::ResourceLog>(suite::kResourceLogProgId);
        suite::RegisterReferClient();
        auto refer = com::CreateObject<suite::ReferClient>(suite::kReferClientProgId);
        Serving(suite::kReferClientProgId, GatedRefer::kName,
                [=, this] { return std::make_shared<GatedRefer>(faults, refer); });
        Serving(suite::kResourceServiceWrapperProgId, GatedResService::kName,
                [=, this] { return std::make_shared<GatedResService>(faults, resService); });
        Serving(suite::kLanguagePackageProgId, GatedPackage::kName,
                [=, this] { return std::make_shared<GatedPackage>(faults, package); });
        Serving(suite::kFormTranslatorProgId, GatedTranslator::kName,
                [=, this] { return std::make_shared<GatedTranslator>(faults, translator); });
        Serving(suite::kResourceLogProgId, GatedResLog::kName,
                [=, this] { return std::make_shared<GatedResLog>(faults, resLog); });
        Serving(suite::kLoginComponentProgId, GatedLogin::kName,
                [this] { return std::make_shared<GatedLogin>(faults); });
        Serving(suite::kResourceStringsProgId, support::GatedStrings::kName,
                [this] { return std::make_shared<support::GatedStrings>(faults, strings->texts); });
        Serving(suite::kMessageBoxServiceProgId, support::GatedMessageBox::kName,
                [this] { return std::make_shared<support::GatedMessageBox>(faults, *msgBox); });
    }
    ~SetupInjectedFailures() override {
        scoped.clear();
        suite::UnregisterResourceServices();
        suite::ResetResourceServices();
    }

    // A component's creation counts as its call too.
    template <class F>
    void Serving(const std::string& progId, const std::string& name, F make) {
        scoped.push_back(std::make_unique<com::ScopedFactory>(progId, [this, name, make] {
            faults.hit(name);
            return std::static_pointer_cast<com::Object>(make());
        }));
    }

    // What a restarted set-up reads from the schedule file, nothing failing.
    Stored Restart() {
        const Faults::Pause pause(faults);
        sys::InjectWriteFailure(std::nullopt);
        defs::ResetGlobals();
        defs::InitEnvironment();
        EXPECT_FALSE(defs::gConfigDamaged) << point;
        return SchedulesOf(*defs::gConfigDoc);
    }

    Stored StoredNow() const {
        xml::Document doc;
        if (!doc.load(SystemFile("TaskConfig.xml"))) return {{"<unreadable>", ""}};
        return SchedulesOf(doc);
    }

    // Whether `prompt` is `text` with its parameters placed.
    static bool Fits(const std::string& prompt, const std::string& text) {
        if (text.empty()) return false;
        std::size_t at = 0;
        std::size_t from = 0;
        for (std::size_t p = text.find('%');; p = text.find('%', p + 2)) {
            const std::string fragment = text.substr(from, p == std::string::npos ? std::string::npos : p - from);
            const std::size_t found = prompt.find(fragment, at);
            if (found == std::string::npos || (from == 0 && found != 0)) return false;
            at = found + fragment.size();
            if (p == std::string::npos) return at == prompt.size() || fragment.empty();
            from = p + 2;
        }
    }
    // Holds a CJK ideograph (UTF-8 lead bytes E4 to E9).
    static bool InChinese(const std::string& prompt) {
        return std::any_of(prompt.begin(), prompt.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u >= 0xE4 && u <= 0xE9;
        });
    }
    bool Says(const std::string& prompt, const char* key) const {
        return Fits(prompt, strings->texts.at(std::string("String.XQ.RX.Task.") + key));
    }

    // One user action. A save among them moves `lastSaved` when it reports
    // success: the success text, or no failure shown and `saved` saying so by
    // the state it left.
    void Act(const std::string& what, const std::function<void()>& action,
             const std::function<bool()>& saved = nullptr) {
        const std::size_t boxes = msgBox->boxes.size();
        const std::optional<Stored> pending =
            saved && defs::gConfigDoc ? std::optional<Stored>(SchedulesOf(*defs::gConfigDoc)) : std::nullopt;
        store.acting(what);
        support::HostSurvives(point + ": " + what, action);
        // No schedule leaves the document: the script deletes none.
        if (defs::gConfigDoc) {
            const Stored held = SchedulesOf(*defs::gConfigDoc);
            for (const auto& [name, values] : lastSaved)
                EXPECT_TRUE(held.count(name)) << point << ": " << what << " lost " << name;
        }
        bool reported = false;
        bool failed = false;
        for (std::size_t i = boxes; i < msgBox->boxes.size(); ++i) {
            const support::Box& b = msgBox->boxes[i];
            // The set-up's messages have no title; a failure is a plain box
            // with its description. Only the failure made here speaks
            // English: every other message is in the user's language.
            EXPECT_EQ(b.title, "") << point << ": " << what << ": " << b.prompt;
            EXPECT_FALSE(b.prompt.empty()) << point << ": " << what;
            const bool failure = b.prompt.find(injected) != std::string::npos || Says(b.prompt, "0130");
            EXPECT_TRUE(failure || InChinese(b.prompt))
                << point << ": " << what << ": not the user's words: " << b.prompt;
            if (failure) {
                EXPECT_EQ(b.buttons, forms::mb::kOk) << point << ": " << what << ": " << b.prompt;
                failed = true;
            }
            if (b.prompt == savedText) reported = true;
        }
        if (pending && !failed && (reported || saved())) lastSaved = *pending;
        // What the file holds, read past every fault, is what the last
        // successful save said.
        if (saved) {
            EXPECT_EQ(StoredNow(), lastSaved) << point << ": " << what;
        }
    }

    // The editor's part of the next step; a window the step never opened
    // keeps its queued turn for the next one, which then runs that step's script.
    void Editing(std::function<void(Editor&)> script) {
        editorScript = std::move(script);
        if (ws.pendingModal("frmSchedule") == 0)
            ws.queueModal("frmSchedule", [this](forms::Form& f) {
                if (editorScript) editorScript(static_cast<Editor&>(f));
            });
    }
    static std::function<void(Editor&)> Adding(const std::string& name) {
        return [name](Editor& f) {
            f.txtName.userSetText(name);
            f.cmbSource.userSelect(1);
            f.cmbAccount.userSelect(0);
            f.cmbYear.userSelect(1);
            f.cmdOK.userClick();
        };
    }
    static void SelectRow(frmTask& list, const std::string& name) {
        for (int r = 1; r < list.MSFlexGrid1.rows(); ++r)
            if (list.MSFlexGrid1.textMatrix(r, frmTask::kName) == name) list.MSFlexGrid1.userSelect(r, frmTask::kName);
    }

    // The person's work in the list, while it is shown.
    void Script(frmTask& list) {
        Editing(Adding("注入新增一"));
        Act("add", [&] { list.cmdAdd.userClick(); });
        // The edit picks a role among the operator recipients.
        Editing([this](Editor& f) {
            f.txtDescription.userSetText("改过");
            f.SSTab1.setTab(2);
            f.lstType.userSelect(1);
            if (ws.pendingModal("frmSelect") == 0)
                ws.queueModal("frmSelect", [](forms::Form& picker) {
                    auto& p = static_cast<alertsetup::frmSelect&>(picker);
                    p.Tree.userClick("[Group][G001]");
                    p.cmdOK.userClick();
                });
            f.cmdAdd.userClick();
            f.cmdOK.userClick();
        });
        Act("edit", [&] {
            SelectRow(list, "甲");
            list.cmdEdit.userClick();
        });
        editorScript = nullptr;
        const auto clean = [] { return !defs::gConfigDirty; };
        Act(
            "save", [&] { list.cmdOk.userClick(); }, clean);
        Editing(Adding("注入新增二"));
        Act("add", [&] { list.cmdAdd.userClick(); });
        Act(
            "save", [&] { list.cmdOk.userClick(); }, clean);
        Editing(Adding("注入新增三"));
        Act("add", [&] { list.cmdAdd.userClick(); });
        editorScript = nullptr;
        // Leaving with a change: the question's default (Yes) saves; when
        // the window stays after a failed save, the person leaves with No.
        bool closedByYes = false;
        Act(
            "close",
            [&] {
                msgBox->answers = {forms::id::kYes};
                list.userClose();
                closedByYes = !list.isLoaded();
                if (closedByYes) return;
                msgBox->answers = {forms::id::kNo};
                list.userClose();
            },
            [&] { return closedByYes; });
        msgBox->answers.clear();
    }

    void Run(const Point& p) {
        point = p.label();
        defs::ResetGlobals();  // a fresh host process
        faults = Faults();
        store.clear();
        faults.armed = p.component;
        faults.at = p.at;
        lastSaved = initial;
        sys::InjectWriteFailure(p.stage);
        if (ws.pendingModal("frmTask") == 0)
            ws.queueModal("frmTask", [this](forms::Form& f) { Script(static_cast<frmTask&>(f)); });
        Act("the session", [&] {
            // As the host: the class by its ProgID, its three values, Show.
            const com::ScopedFactory served{alertsetup::kAlertProgId, [] { return alertsetup::NewAlert(); }};
            auto alert = com::CreateObject<alertsetup::clsAlert>(alertsetup::kAlertProgId);
            alert->Account("001");
            alert->Operator(Editor::kAdministrator);
            alert->Year("2024");
            alert->Show();
        });
        sessionCalls = faults.calls;
        EXPECT_EQ(Restart(), lastSaved) << point;
    }

    Faults faults;
    std::vector<std::unique_ptr<com::ScopedFactory>> scoped;
    std::function<void(Editor&)> editorScript;
    const std::string injected = "injected failure";
    const std::string savedText = strings->texts.at("String.XQ.RX.Task.0083");
    std::map<std::string, int> sessionCalls;
    std::string point;
    Stored initial;
    Stored lastSaved;
    // The database and the registry fail through their own hooks.
    support::StoreFaults store{faults};
    using Place = support::StoreFaults::Place;
};

TEST_F(SetupInjectedFailures, EveryFailurePointKeepsTheHostTheMessagesAndTheLastSave) {
    {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(kSchedules));
        initial = SchedulesOf(doc);
    }
    const support::RootSnapshot laidOut(root.path());

    // A clean session sizes the loop, and shows the script does what it says.
    Run({"", 0, std::nullopt});
    const std::map<std::string, int> counts = sessionCalls;
    const std::vector<Place> cleanPlaces = store.places;
    Stored expected = initial;
    expected["甲"] = "启动|改过|001|2024|G001";
    for (const char* name : {"注入新增一", "注入新增二", "注入新增三"})
        expected[name] = "启动|" + strings->texts.at("String.XQ.RX.Task.1010") + "|001|2024|";
    ASSERT_EQ(lastSaved, expected);
    for (const char* c :
         {GatedResService::kName, GatedPackage::kName, GatedTranslator::kName, GatedResLog::kName, GatedLogin::kName,
          GatedRefer::kName, support::GatedStrings::kName, support::GatedMessageBox::kName, kDatabase, kRegistry})
        ASSERT_GT(counts.count(c) ? counts.at(c) : 0, 0) << c;

    for (const Point& p : support::FailurePoints(counts)) {
        laidOut.restore();
        msgBox->boxes.clear();
        Run(p);
        if (!p.stage) {
            EXPECT_TRUE(faults.fired) << point << " was never reached";
            // The failure is told, but where the set-up's convention keeps
            // it quiet: the system database's check before an add or an edit
            // (its first connection there), the resource log's unload, and a
            // registry call refused, which answers like a missing key. A text
            // or a box that cannot be had may be the telling itself.
            const std::string told = p.component == kRegistry ? "The registry refused" : injected;
            const bool said = std::any_of(msgBox->boxes.begin(), msgBox->boxes.end(), [&](const support::Box& b) {
                return b.prompt.find(told) != std::string::npos;
            });
            const Place place = p.component == kDatabase ? cleanPlaces.at(static_cast<std::size_t>(p.at - 1)) : Place();
            const bool quiet =
                p.component == GatedResLog::kName ||
                (p.component == kRegistry && store.refusedCall.rfind("Reg", 0) == 0) ||
                (p.component == kDatabase && (place.first == "add" || place.first == "edit") && place.second == 1);
            if (p.component != support::GatedStrings::kName && p.component != support::GatedMessageBox::kName) {
                EXPECT_EQ(said, !quiet) << point << " " << store.refusedCall << " " << place.first;
            }
            continue;
        }
        // A write that failed is said in the set-up's words; one whose file
        // stands but whose folder was not flushed says the save may not last.
        const char* told = p.stage == sys::WriteStage::SyncFolder ? "0131" : "0130";
        EXPECT_TRUE(std::any_of(msgBox->boxes.begin(), msgBox->boxes.end(), [&](const support::Box& b) {
            return Says(b.prompt, told);
        })) << point;
    }
}

}  // namespace
}  // namespace setuptest
