#pragma once
// The part of the shared module `defs` that the schedule editor reads: the
// module globals it shares with the library around it and the procedures it
// calls. Compiled into each library that holds the editor (Nerrivan with its
// console, Oskelde with its set-up), this unit is the only home of these
// globals in that library; the rest of the module is the library's own.
//
// What each library settles for itself is how it shows a failure that no
// handler caught: LibraryFailureStyle, defined once per library.

#include <com/Error.h>
#include <com/Variant.h>
#include <forms/Element.h>
#include <suite/LoginContext.h>
#include <suite/ResourceServices.h>
#include <xml/Dom.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ado {
class Connection;
}

namespace defs {

// --- module globals
extern std::shared_ptr<suite::ResourceStrings> gResStrings;  // created on first use
extern std::vector<com::Variant> gResArgs;                    // the one shared parameter array
extern std::shared_ptr<suite::MessageBoxService> gMsgBox;     // created on first use
extern bool gLocalizeForms;
extern std::optional<xml::Document> gSourceDoc;   // AlertSourceDocument
extern std::optional<xml::Document> gConfigDoc;   // ScheduleConfigDocument
extern std::string gConnString;                   // connection string of the account database
extern std::string gAlertName;                    // source of the schedule being edited
extern bool gGridMode;                            // the notification type uses the recipient grid

// The login the editor's login-bound parts read: the library's own (Nerrivan's
// gLogin), defined by each library that compiles this unit in; none in a
// library without a login.
suite::LoginContextPtr EditorLogin();

// A connection on gConnString, switched to the system database, where the
// editors read users, roles, accounts and units.
ado::Connection SystemConnection();

// The globals of this unit back to a freshly loaded library's (the library's
// own reset calls it).
void ResetSharedGlobals();

// The object a global holds, or the platform's error for one that is not set.
template <class T>
T& Require(const std::shared_ptr<T>& object) {
    if (!object) throw com::Error(forms::kErrObjectNotSet, "Object variable not set");
    return *object;
}

template <class T>
T& Require(std::optional<T>& object) {
    if (!object) throw com::Error(forms::kErrObjectNotSet, "Object variable not set");
    return *object;
}

// --- texts
// The resource strings service, created on first use.
suite::ResourceStrings& ResStrings();
// Sizes gResArgs to no parameters (one element, index 0, left empty).
void SetNoResArgs();
// Sizes gResArgs to elements 1..n holding `params`.
void SetResArgs(const std::vector<std::string>& params);
// The text of `key` through gResStrings with gResArgs as it stands; empty
// when the lookup fails.
std::string GetString(const std::string& key);
// SetNoResArgs, then the text of `key`.
std::string ResString(const std::string& key);

// --- procedures
// Hands the five values to the message box service (created on first use)
// and returns the pressed button.
long ShowMessage(const std::string& prompt, long buttons, const std::string& title,
                 const std::string& helpFile, long context);

// A value of a key of HKEY_LOCAL_MACHINE ("" = the default value); empty
// when the key or value is missing or blank. A failure is shown in the
// library's failure style and the text read so far returned.
std::string RegReadString(const std::string& key, const std::string& valueName);

// The text of the first node `path` selects below `node`; empty when the
// node is empty, the path is empty or nothing matches.
std::string GetNodeText(const xml::Node& node, const std::string& path);

// The path of a source's Alert in the source document.
std::string SourcePath(const std::string& name);
// A source's Alert (empty when there is none); the platform's error when no
// source document is loaded.
xml::Node SourceAlert(const std::string& name);

// The `type` of the notification object at `index` of the source gAlertName;
// empty when the source has none there.
std::string GetNotifyObjectType(long& index);

// Tells the suite's resource log to unload, as each window of the editor
// does when it unloads; a failure is ignored (the texts stay cached).
void UnloadResourceLog();

// --- failures
// How the library shows a failure that no handler of its own caught: the
// message-box flags and the resource key of the title (empty: no title).
struct FailureStyle {
    long flags = 0;
    std::string titleKey;
};
// Defined by each library that compiles this unit in.
const FailureStyle& LibraryFailureStyle();
// The description a message shows for a failure: a com::Error's own, else what().
std::string Describe(const std::exception& e);
// Shows the description as LibraryFailureStyle says.
void ShowFailure(const std::string& description);
// The same for a failure a window's guard caught (forms::FailurePresenter).
void PresentFailure(const com::Error& error);

}  // namespace defs
