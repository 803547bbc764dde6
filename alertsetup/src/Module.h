#pragma once
// The early set-up's module: its globals besides those the schedule editor
// shares (scheduleeditor/SharedModule.h), its start-up and its language.

#include <scheduleeditor/SharedModule.h>

#include <suite/ResourceServices.h>

#include <functional>
#include <memory>
#include <string>

namespace forms {
class Form;
}

namespace defs {

// Registry keys of the installation (HKEY_LOCAL_MACHINE), version "V8.610".
inline constexpr const char* kVersion = "V8.610";
std::string InstallPathKey();
// The installation folder the registry names.
std::string InstallFolder();

// The failures of the start-up.
inline constexpr long kErrNoServerName = 30050;
inline constexpr long kErrNoServerKey = 30060;

// --- module globals
extern std::string gAccount, gOperator, gYear;
extern std::string gConfigPath, gSourcePath;
extern bool gConfigDirty;
// The schedule file exists but could not be read: the window says so and
// refuses to write over it.
extern bool gConfigDamaged;
extern std::string gComputerName;
extern std::string gDataServer;
extern std::shared_ptr<suite::ResourceServiceWrapper> gResService;
extern std::shared_ptr<suite::LanguagePackage> gLangPackage;
extern std::shared_ptr<suite::LanguageSetting> gLangSetting;
extern std::shared_ptr<suite::LanguageResources> gLangResources;

// Back to the state of a freshly loaded library (tests), shared globals included.
void ResetGlobals();

// Reads both files of the system directory afresh, the computer name and the
// connection string from the login component. Failures pass to the caller.
void InitEnvironment();

// The language code: the registry's, else the system default language's.
std::string GetLanguage();
// The code of a Windows language id by the early set-up's table.
std::string LanguageOfLangID(unsigned short langId);

// Writes gConfigDoc to gConfigPath; refuses (com::Error, the text of
// "String.XQ.RX.Task.0127") while the file on disk is damaged. A failed
// write is said in the set-up's words ("String.XQ.RX.Task.0130"), unless the
// file holds the document all the same: then the save is done, but may not
// outlive a power loss, and the result is false.
bool SaveConfig();
// The text telling that SaveConfig's false: saved, not known to be on disk.
std::string SavedNotFlushedText();

// The early set-up's shown failure, a message without title.
long ShowPlain(const std::string& prompt, long flags = 0);

// Makes the window Show opens: the schedule list, unless a test installs its own.
using ListWindowFactory = std::function<std::shared_ptr<forms::Form>()>;
void SetListWindowFactory(ListWindowFactory factory);   // empty: the default
ListWindowFactory& ListFactory();
std::shared_ptr<forms::Form> NewListWindow();

}  // namespace defs
