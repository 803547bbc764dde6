// The schedule grid: the schedules of the node selected in the source tree.

#include "frmTask.h"

#include <console/defs.h>

#include <xml/Dom.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace console {

namespace {

// The report-monitoring source: its schedules show their description in the
// name column and keep their name in the hidden last column.
constexpr const char* kReportMonitor = "智能报表监控";

bool IsKnownTag(const std::string& tag) {
    return tag == "alert_root" || tag == "time_root" || tag == "alert_other" || tag == "time_other" ||
           tag == "alert_sub" || tag == "time_sub" || tag == "alert_source" || tag == "time_source";
}

// "occurs in the text": a substring search, in which an empty code occurs in
// any text but the empty one.
bool Occurs(const std::string& code, const std::string& text) {
    return !text.empty() && text.find(code) != std::string::npos;
}

bool Shows(const std::string& tag, const forms::Node& node, const std::string& source, const std::string& type,
           const std::string& subid, const std::string& installed) {
    if (tag == "alert_root") return type == "alert" && Occurs(subid, installed);
    if (tag == "time_root") return type == "time" && Occurs(subid, installed);
    if (tag == "alert_other") return type == "alert" && subid.empty();
    if (tag == "time_other") return type == "time" && subid.empty();
    if (tag == "alert_sub" || tag == "time_sub") {
        const std::string& key = node.key();
        const std::string code = key.substr(0, key.find('_'));
        return type == (tag == "alert_sub" ? "alert" : "time") && subid == code;
    }
    return source == node.key();   // a source leaf
}

}  // namespace

// The schedules a fill considers, what "//AlertSchedule[@operate!='DELETE']"
// selects, each with the first Alert of its source's name, read in one walk
// each; a click on another node reads them again only when a document
// changed.
struct frmTask::FillSource {
    struct Alert {
        std::string type, subid, showname;
    };
    struct Schedule {
        std::string source, name, description, state, creator;
        const Alert* alert;   // into `alerts`, or the empty one
    };
    FillSource() = default;
    FillSource(const FillSource&) = delete;   // a copy's schedules would point into the original
    FillSource& operator=(const FillSource&) = delete;
    std::uint64_t changes = 0;
    xml::Document sourceDoc;
    xml::Document configDoc;
    std::vector<Schedule> schedules;
    std::unordered_map<std::string, Alert> alerts;   // its nodes stay put: the schedules point into it
};

const frmTask::FillSource& frmTask::ReadFillSource() {
    const std::uint64_t changes = xml::ChangeCount();
    if (mFillSource && mFillSource->changes == changes && mFillSource->sourceDoc == *defs::gSourceDoc &&
        mFillSource->configDoc == *defs::gConfigDoc)
        return *mFillSource;
    auto read = std::make_shared<FillSource>();
    read->changes = changes;
    read->sourceDoc = *defs::gSourceDoc;
    read->configDoc = *defs::gConfigDoc;
    for (const xml::Node& element : defs::gSourceDoc->descendantElements("Alert")) {
        auto a = element.getAttributes({"name", "type", "subid", "showname"});
        if (a[0]) read->alerts.try_emplace(std::move(*a[0]), FillSource::Alert{a[1].value_or(""), a[2].value_or(""),
                                                                              a[3].value_or("")});
    }
    // Each schedule's Alert is looked up here, once, rather than on every fill.
    static const FillSource::Alert kNoAlert;
    for (const xml::Node& element : defs::gConfigDoc->descendantElements("AlertSchedule")) {
        auto a = element.getAttributes({"operate", "source", "name", "description", "state", "creator"});
        if (!a[0] || *a[0] == "DELETE") continue;
        std::string source = a[1].value_or("");
        const auto found = read->alerts.find(source);
        const FillSource::Alert* alert = found == read->alerts.end() ? &kNoAlert : &found->second;
        read->schedules.push_back({std::move(source), a[2].value_or(""), a[3].value_or(""), a[4].value_or(""),
                                   a[5].value_or(""), alert});
    }
    mFillSource = read;
    return *read;
}

void frmTask::FillConfigGrid(forms::Node& node) {
    if (!defs::gSourceDoc || !defs::gConfigDoc) return;
    const std::string installed = defs::ListInstalledSubsystems(defs::InstalledSubsystemsKey());

    SetAddEnabled(false);
    defs::SetNoResArgs();
    const FillSource& documents = ReadFillSource();
    // The grid's view shows the rows once, when they are all in.
    forms::Batch batch(ConfigGrid);
    ConfigGrid.setRows(1);

    const std::string tag = node.tag();
    if (tag == "alert_source" || tag == "time_source") SetAddEnabled(true);
    if (!IsKnownTag(tag)) return;

    const std::string started = defs::GetString("String.XQ.RX.Alert.0081");
    const std::string stopped = defs::GetString("String.XQ.RX.Alert.0082");
    std::vector<const FillSource::Schedule*> rows;
    for (const FillSource::Schedule& schedule : documents.schedules) {
        if (Shows(tag, node, schedule.source, schedule.alert->type, schedule.alert->subid, installed))
            rows.push_back(&schedule);
    }

    ConfigGrid.setRows(static_cast<int>(rows.size()) + 1);
    int r = 0;
    for (const FillSource::Schedule* row : rows) {
        ++r;
        const FillSource::Schedule& s = *row;
        const bool report = s.source == kReportMonitor;
        ConfigGrid.setTextMatrix(r, kColNumber, std::to_string(r));
        ConfigGrid.setTextMatrix(r, kColName, report ? s.description : s.name);
        ConfigGrid.setTextMatrix(r, kColSource, s.alert->showname);
        ConfigGrid.setTextMatrix(r, kColState, s.state == "停止" ? stopped : started);
        ConfigGrid.setTextMatrix(r, kColCreator, s.creator);
        ConfigGrid.setTextMatrix(r, kColDescription, s.description);
        ConfigGrid.setTextMatrix(r, kColReportName, report ? s.name : std::string());
    }
}

}  // namespace console
