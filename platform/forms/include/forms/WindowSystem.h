#pragma once
// The one place that shows windows modally, runs popup menus, shows message
// boxes, opens help and sets the screen's mouse pointer.
//
// A process-wide current instance: hosts install the Qt one, tests a
// ScriptedWindowSystem. Until one is installed a built-in scripted instance
// serves, so that headless code never blocks.

#include <forms/Element.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace forms {

class Form;
class MenuItem;

// Message-box flags as the platform's: buttons in the low nibble, icon in
// 0x70, default button in 0x300.
namespace mb {
inline constexpr long kOk = 0;
inline constexpr long kOkCancel = 1;
inline constexpr long kAbortRetryIgnore = 2;
inline constexpr long kYesNoCancel = 3;
inline constexpr long kYesNo = 4;
inline constexpr long kRetryCancel = 5;
inline constexpr long kIconStop = 16;
inline constexpr long kIconQuestion = 32;
inline constexpr long kIconExclamation = 48;
inline constexpr long kIconInformation = 64;
inline constexpr long kDefButton2 = 256;
inline constexpr long kDefButton3 = 512;
}  // namespace mb

// Pressed-button ids.
namespace id {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
}  // namespace id

// The buttons a flag value shows, in order, and the one a plain Enter
// presses (the default button).
NQ_FORMS_EXPORT std::vector<int> MessageBoxButtons(long flags);
NQ_FORMS_EXPORT int MessageBoxDefaultButton(long flags);

class NQ_FORMS_EXPORT WindowSystem {
public:
    virtual ~WindowSystem();

    // Runs the window modally (its owner already disabled by Form) and
    // returns once it has unloaded.
    virtual void showModal(Form& form, Form* owner) = 0;
    // Shows the window without waiting (portal hosting).
    virtual void showModeless(Form& form, Form* owner) = 0;
    // A shown window has unloaded: end its modal run, drop its widgets.
    virtual void formUnloaded(Form& form) = 0;
    // Opens the popup menu at (x, y), twips in the form's inner area, and
    // returns the item the user chose (a child of menu), or null.
    virtual MenuItem* popupMenu(Form& form, MenuItem& menu, int x, int y) = 0;
    // Returns the pressed button id.
    virtual int messageBox(const std::string& prompt, long flags, const std::string& title) = 0;
    // helpFile is empty when the window has none (nor the application).
    virtual void showHelp(const std::string& helpFile, long context) = 0;
    virtual void setScreenMousePointer(long pointer) = 0;
    // The inner size a maximised window gets, in twips.
    virtual Size workArea() const;
};

NQ_FORMS_EXPORT WindowSystem& CurrentWindowSystem();
// nullptr restores the built-in scripted instance.
NQ_FORMS_EXPORT void SetCurrentWindowSystem(WindowSystem* system);

// Installs a window system for a scope and restores the previous one.
class NQ_FORMS_EXPORT ScopedWindowSystem {
public:
    explicit ScopedWindowSystem(WindowSystem& system);
    ~ScopedWindowSystem();
    ScopedWindowSystem(const ScopedWindowSystem&) = delete;
    ScopedWindowSystem& operator=(const ScopedWindowSystem&) = delete;

private:
    WindowSystem* previous_;
};

// Shorthand for CurrentWindowSystem().messageBox.
NQ_FORMS_EXPORT int MsgBox(const std::string& prompt, long flags = mb::kOk, const std::string& title = {});
NQ_FORMS_EXPORT void SetScreenMousePointer(long pointer);

// For tests: scripted answers and a record of every call.
//  - Modal windows: actions queued per window class run, one per showModal,
//    when that window is shown modally (a lambda that fills fields and
//    unloads). A window still loaded after its action, or without one, is
//    closed as by its close box; one that refuses to close is an error of
//    the test (std::logic_error).
//  - Message boxes: queued answers in order; without one, the default button.
//  - Popup menus: queued item names in order ("" dismisses); without one the
//    menu is dismissed. A disabled or invisible item cannot be chosen.
class NQ_FORMS_EXPORT ScriptedWindowSystem : public WindowSystem {
public:
    using FormAction = std::function<void(Form&)>;

    enum class CallKind { Modal, Modeless, Unloaded, Popup, Message, Help, Pointer };
    struct Call {
        CallKind kind;
        std::string name;    // window class, popup menu name or help file
        std::string text;    // message prompt, chosen popup item
        std::string title;
        long flags = 0;      // message flags, help context, pointer
        int x = 0;
        int y = 0;
        int result = 0;      // pressed button
        bool ownerEnabled = true;   // Modal: the owner's state while shown
    };

    void queueModal(const std::string& className, FormAction action);
    void queueAnswer(int button);
    void queuePopupChoice(std::string itemName);
    void setWorkArea(Size size) { workArea_ = size; }

    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> calls(CallKind kind) const;
    void clearCalls() { calls_.clear(); }
    // Actions and answers queued but not used.
    int pendingModal(const std::string& className) const;
    int pendingAnswers() const { return static_cast<int>(answers_.size()); }

    void showModal(Form& form, Form* owner) override;
    void showModeless(Form& form, Form* owner) override;
    void formUnloaded(Form& form) override;
    MenuItem* popupMenu(Form& form, MenuItem& menu, int x, int y) override;
    int messageBox(const std::string& prompt, long flags, const std::string& title) override;
    void showHelp(const std::string& helpFile, long context) override;
    void setScreenMousePointer(long pointer) override;
    Size workArea() const override { return workArea_; }

private:
    std::map<std::string, std::deque<FormAction>> modal_;
    std::deque<int> answers_;
    std::deque<std::string> popups_;
    std::vector<Call> calls_;
    Size workArea_{19200, 11520};   // 1280 x 768 pixels
};

}  // namespace forms
