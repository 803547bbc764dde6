#pragma once
// The calls the plug-in makes into the shell's other libraries after the
// current task changed: Ulvastre's period data, Vadrisk's scheme menu and
// group data pick-up, Syrrath's report input. Each stand-in does the part of
// the work this shell has (the period data reloads the current report
// system's periods, read when next asked for) and notes the call in the
// shell's trace.

#include <mfc/Mfc.h>
#include <nq_suite_reporting_export.h>

#include <map>
#include <string>
#include <vector>

namespace reporting {

// The calls made, in order ("RefreshCurrentPeriodData", ...).
NQ_SUITE_REPORTING_EXPORT std::vector<std::string>& ShellTrace();

class NQ_SUITE_REPORTING_EXPORT CSingletonAllPeriodData {
public:
    static void RefreshCurrentPeriodData();
    // The current report system's periods: date -> name; read again after a
    // refresh, for the report system current then.
    static const std::map<long, std::string>& CurrentPeriods();
};

class NQ_SUITE_REPORTING_EXPORT CSchemeInfoHelper {
public:
    static void RefreshSchemeMenu(mfc::CWnd* mainWnd);
};

class NQ_SUITE_REPORTING_EXPORT CGroupDataPickupHelper {
public:
    static void Refresh(mfc::CWnd* mainWnd);
};

class NQ_SUITE_REPORTING_EXPORT CReportInputInitHelper {
public:
    static void Init();
};

}  // namespace reporting
