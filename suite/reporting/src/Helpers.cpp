#include <reporting/Database.h>
#include <reporting/Helpers.h>
#include <reporting/Settings.h>
#include <reporting/TaskDataAccess.h>

namespace reporting {

std::vector<std::string>& ShellTrace() {
    static std::vector<std::string> trace;
    return trace;
}

namespace {
struct PeriodData {
    std::map<long, std::string> periods;
    bool stale = true;
};
PeriodData& Periods() {
    static PeriodData data;
    return data;
}
}  // namespace

// The plug-in refreshes before it sets the new report system (the shell's
// order): the refresh drops what is held, and the periods are read for the
// report system current when they are next asked for.
void CSingletonAllPeriodData::RefreshCurrentPeriodData() {
    ShellTrace().push_back("RefreshCurrentPeriodData");
    Periods().periods.clear();
    Periods().stale = true;
}

const std::map<long, std::string>& CSingletonAllPeriodData::CurrentPeriods() {
    PeriodData& data = Periods();
    if (data.stale && CGlobalSetting::GetDBConnection().isOpen()) {
        for (auto& [date, name] : CTaskDataAccess().GetReportDates(CGlobalSetting::GetReportSystemCode()))
            data.periods[date] = std::move(name);
        data.stale = false;
    }
    return data.periods;
}

void CSchemeInfoHelper::RefreshSchemeMenu(mfc::CWnd* mainWnd) {
    ShellTrace().push_back(mainWnd ? "RefreshSchemeMenu" : "RefreshSchemeMenu(no main window)");
}

void CGroupDataPickupHelper::Refresh(mfc::CWnd* mainWnd) {
    ShellTrace().push_back(mainWnd ? "GroupDataPickupRefresh" : "GroupDataPickupRefresh(no main window)");
}

void CReportInputInitHelper::Init() { ShellTrace().push_back("ReportInputInit"); }

}  // namespace reporting
