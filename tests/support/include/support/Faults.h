#pragma once
// Outside components that fail on purpose: every call of a component is
// counted, and the one armed fails at its Nth call. A clean session counts
// the calls; a loop then makes each of them fail in turn.

#include <support/SuiteFakes.h>
#include <support/TempRoot.h>

#include <ado/Connection.h>
#include <com/Error.h>
#include <nqsys/Sys.h>
#include <registry/Registry.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

// The calls of every component, counted; the armed one fails at its Nth.
struct Faults {
    std::string armed;
    int at = 0;
    bool fired = false;
    bool paused = false;
    std::map<std::string, int> calls;

    // For the test's own reads: nothing counts, nothing fails.
    struct Pause {
        explicit Pause(Faults& f) : faults(f) { faults.paused = true; }
        ~Pause() { faults.paused = false; }
        Faults& faults;
    };

    void hit(const std::string& component) {
        if (paused) return;
        const int n = ++calls[component];
        if (component != armed || n != at) return;
        fired = true;
        throw com::Error(com::Error::kDatabase, "injected failure: " + component + " call " + std::to_string(n));
    }
};

// The database and the registry failing through their own test hooks while
// the object lives: every driver call but the reply lost after a commit
// counts as one component, those replies as another; a registry call that
// fails is refused, as by a registry that cannot be read.
class StoreFaults {
public:
    static constexpr const char* kDatabase = "Database";
    static constexpr const char* kLostReply = "LostReply";
    static constexpr const char* kRegistry = "Registry";
    // Where a database call was made: the user's action and the
    // connection's number within it.
    using Place = std::pair<std::string, int>;

    explicit StoreFaults(Faults& faults) {
        ado::InjectDriverFailure([this, &faults](ado::DriverCall call) {
            if (call == ado::DriverCall::Committed) return faults.hit(kLostReply);
            if (faults.paused) return;
            if (call == ado::DriverCall::Open) ++connections_;
            places.push_back({acting_, connections_});
            faults.hit(kDatabase);
        });
        registry::InjectFailure([this, &faults](std::string_view call) {
            try {
                faults.hit(kRegistry);
            } catch (const com::Error&) {
                refusedCall = call;
                return registry::ERROR_ACCESS_DENIED;
            }
            return registry::ERROR_SUCCESS;
        });
    }
    ~StoreFaults() {
        ado::InjectDriverFailure({});
        registry::InjectFailure({});
    }
    StoreFaults(const StoreFaults&) = delete;
    StoreFaults& operator=(const StoreFaults&) = delete;

    // The user's next action: the calls that follow are made there.
    void acting(const std::string& what) {
        acting_ = what;
        connections_ = 0;
    }
    void clear() {
        places.clear();
        refusedCall.clear();
    }

    std::vector<Place> places;  // of every database call, in order
    std::string refusedCall;    // the registry call refused

private:
    std::string acting_;
    int connections_ = 0;
};

// Where a session fails: a component's Nth call, or a stage of the atomic
// file write ("write").
struct FailurePoint {
    std::string component;
    int at = 0;
    std::optional<sys::WriteStage> stage;
    std::string label() const { return component + "#" + std::to_string(at); }
};

// Every call a clean session made of each component, then every stage of
// the atomic write.
inline std::vector<FailurePoint> FailurePoints(const std::map<std::string, int>& calls) {
    std::vector<FailurePoint> points;
    for (const auto& [component, n] : calls)
        for (int at = 1; at <= n; ++at) points.push_back({component, at, std::nullopt});
    for (sys::WriteStage stage : {sys::WriteStage::Open, sys::WriteStage::Write, sys::WriteStage::Sync,
                                  sys::WriteStage::Rename, sys::WriteStage::SyncFolder})
        points.push_back({"write", static_cast<int>(stage), stage});
    return points;
}

// Runs one action of a scripted user; whatever escapes it would have ended
// the host.
inline void HostSurvives(const std::string& what, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << " ended the host: " << e.what();
    } catch (...) {
        ADD_FAILURE() << what << " ended the host";
    }
}

// A machine root as it stands, put back before each failure point; the copy
// goes at the end of the scope, whatever happens.
class RootSnapshot {
public:
    explicit RootSnapshot(std::filesystem::path root) : root_(std::move(root)) {
        std::filesystem::copy(root_, copy(), std::filesystem::copy_options::recursive);
        sys::SetMachineRoot(root_);  // the copy's TempRoot made itself the root
    }
    void restore() const {
        std::filesystem::remove_all(root_);
        std::filesystem::copy(copy(), root_, std::filesystem::copy_options::recursive);
    }

private:
    std::filesystem::path copy() const { return keep_.path() / "root"; }
    TempRoot keep_;
    std::filesystem::path root_;
};

// A table of texts with their parameters placed, as the suite's service
// places them.
class GatedStrings final : public suite::ResourceStrings {
public:
    GatedStrings(Faults& faults, const std::map<std::string, std::string>& texts) : faults_(faults), texts_(texts) {}
    bool GetString(const std::string& key, const std::vector<com::Variant>& args, std::string& text) override {
        faults_.hit(kName);
        auto it = texts_.find(key);
        if (it == texts_.end()) return false;
        text = suite::PlaceParameters(it->second, args);
        return true;
    }
    static constexpr const char* kName = "ResourceStrings";

private:
    Faults& faults_;
    const std::map<std::string, std::string>& texts_;
};

// A recording box behind a counting gate.
class GatedMessageBox final : public suite::MessageBoxService {
public:
    GatedMessageBox(Faults& faults, FakeMessageBox& boxes) : faults_(faults), boxes_(boxes) {}
    void SetLanguage(const std::string& code) override { boxes_.SetLanguage(code); }
    void ShowBox(const std::string& prompt, long buttons, const std::string& title, const std::string& helpFile,
                 long helpContext, long& result) override {
        faults_.hit(kName);
        boxes_.ShowBox(prompt, buttons, title, helpFile, helpContext, result);
    }
    std::string Language() const override { return boxes_.Language(); }
    static constexpr const char* kName = "MessageBox";

private:
    Faults& faults_;
    FakeMessageBox& boxes_;
};

}  // namespace support
