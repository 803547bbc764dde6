#pragma once
// The suite's resource, language and message-box services as the windows of
// both alert libraries reach them: created by ProgID through the object
// layer, members named and ordered as the suite declares them.
//
// The services share one process-wide state: the resource folder that
// ResourceServiceWrapper::Init names, the language that the language
// setting's SetLanguageCode chooses, and the texts read from the folder.
//
//   folder   <Init's folder>/<language>/*.txt (format: ResourceTexts.h); until
//            Init runs, <machine root>/install/Resources.
//   language zh-CN until a SetLanguageCode; a key the chosen language lacks
//            is looked up in zh-CN, the language every text exists in.
//   texts    read on first use of a language and kept until Init names
//            another folder or a resource log is unloaded.

#include <com/Error.h>
#include <com/Variant.h>
#include <nq_suite_resources_export.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace forms {
class Form;
}

namespace suite {

// ProgIDs. The first and the resource log's are the suite's own; the
// early-bound services get these so that hosts and tests can register them
// and their replacements the same way.
inline constexpr const char* kResourceServiceWrapperProgId =
    "Vestrel.XQ.Framework.Resource.ResourceServiceWrapper";
inline constexpr const char* kResourceStringsProgId = "Vestrel.XQ.Framework.Resource.ResourceStrings";
inline constexpr const char* kFormTranslatorProgId = "Vestrel.XQ.Framework.Resource.FormTranslator";
inline constexpr const char* kLanguagePackageProgId = "Vestrel.XQ.Framework.Resource.LanguagePackage";
inline constexpr const char* kMessageBoxServiceProgId = "Vestrel.XQ.Framework.Resource.MessageBoxService";
inline constexpr const char* kResourceLogProgId = "MultiLangPkg.ResLog";

// Error number of RequireText for a key without a text.
inline constexpr long kErrNoResourceText = 30101;

class NQ_SUITE_RESOURCES_EXPORT ResourceServiceWrapper : public virtual com::Object {
public:
    // `folder` is the resource folder written the Windows way
    // ("<install>\Resources\"); it becomes the folder of every later lookup.
    virtual void Init(const std::string& folder) = 0;
};

class NQ_SUITE_RESOURCES_EXPORT ResourceStrings : public virtual com::Object {
public:
    // Fills `text` with the text of `key` in the current language, the
    // parameters of `args` in place (PlaceParameters). An unknown key is a
    // failed lookup: false, and `text` is emptied. Never throws for a key.
    virtual bool GetString(const std::string& key, const std::vector<com::Variant>& args,
                           std::string& text) = 0;
};

// For callers that treat a missing text as a failure: the text, or
// com::Error kErrNoResourceText naming the key.
NQ_SUITE_RESOURCES_EXPORT std::string RequireText(ResourceStrings& strings, const std::string& key,
                                                  const std::vector<com::Variant>& args);

class NQ_SUITE_RESOURCES_EXPORT FormTranslator : public virtual com::Object {
public:
    // Applies the window key's entries ("<windowKey>.<control>.<Property>",
    // resources/README.md) to the window's controls by control name: the
    // window's caption, labels, caption bars, menu items, toolbar buttons
    // (caption, tooltip), grid headers and status bar panels. An entry whose
    // control the window lacks, or that the control refuses, is skipped.
    virtual void TranslateForm(forms::Form& form, const std::string& windowKey) = 0;
    // Readies the translator: an empty text keeps the current language, a
    // language code fixes this translator's language. `text` receives the
    // language the translator will use.
    virtual void Prepare(std::string& text) = 0;
};

class NQ_SUITE_RESOURCES_EXPORT LanguageSetting : public virtual com::Object {
public:
    // Makes `code` the language of every later lookup (NormalizeLanguageCode).
    virtual void SetLanguageCode(const std::string& code) = 0;
    virtual std::string LanguageCode() const = 0;
};

// What the package hands out about the texts of the current language.
class NQ_SUITE_RESOURCES_EXPORT LanguageResources : public virtual com::Object {
public:
    virtual std::string LanguageCode() const = 0;
    // Keys the language folder itself holds (without the fallback).
    virtual long Count() const = 0;
};

class NQ_SUITE_RESOURCES_EXPORT LanguagePackage : public virtual com::Object {
public:
    // Starts the package; `status` receives the language in use.
    virtual void StartPackage(std::string& status) = 0;
    // Returns to the base language.
    virtual void StopPackage() = 0;
    virtual std::shared_ptr<LanguageResources> GetLanguageResources() = 0;
    virtual std::shared_ptr<LanguageSetting> GetLanguageSetting() = 0;
};

// "MultiLangPkg.ResLog": a window that unloads releases the texts read so
// far; the next lookup reads the files again.
class NQ_SUITE_RESOURCES_EXPORT ResourceLog : public virtual com::Object {
public:
    virtual void Unload() = 0;
};

class NQ_SUITE_RESOURCES_EXPORT MessageBoxService : public virtual com::Object {
public:
    virtual void SetLanguage(const std::string& code) = 0;
    // Shows the box through the current forms::WindowSystem: `buttons` are
    // the platform's message-box flags, `result` receives the pressed
    // button's id (1 OK, 2 Cancel, 6 Yes, 7 No, ...). The title is shown as
    // given, also when empty. Help file and context are kept for a help
    // button the box does not offer.
    virtual void ShowBox(const std::string& prompt, long buttons, const std::string& title,
                         const std::string& helpFile, long helpContext, long& result) = 0;
    virtual std::string Language() const = 0;
};

// Registers the factories of all six ProgIDs (replacing any registered
// before). Hosts call it once at start; tests call it and may replace one.
NQ_SUITE_RESOURCES_EXPORT void RegisterResourceServices();
NQ_SUITE_RESOURCES_EXPORT void UnregisterResourceServices();

// The shared state, for hosts and tests.
NQ_SUITE_RESOURCES_EXPORT std::filesystem::path ResourceFolder();
NQ_SUITE_RESOURCES_EXPORT std::string CurrentLanguage();
// Forgets the folder, the language and the texts read (tests).
NQ_SUITE_RESOURCES_EXPORT void ResetResourceServices();

// The repository's resources/ folder, as built into this library.
NQ_SUITE_RESOURCES_EXPORT std::filesystem::path ResourcesSourceFolder();
// Copies the language folders of `source` (their *.txt files) into
// `resourcesFolder` (<root>/install/Resources), each file written
// atomically; other files there stay. Error 53 when `source` has no
// language folder, 75 when a file cannot be written.
NQ_SUITE_RESOURCES_EXPORT void InstallResources(const std::filesystem::path& resourcesFolder,
                                                const std::filesystem::path& source = ResourcesSourceFolder());

}  // namespace suite
