#pragma once
// The one guard every event entry point runs its handler through. A failure
// (com::Error or std::exception) escaping a handler never ends the host: it
// goes to the failure presenter of the window, else to the process-wide one,
// else to the default, which shows the description with flags 48 and no
// title through the WindowSystem. A failure inside a presenter is dropped.
//
// Events raised from code (a selection set by the program, a window loaded
// by Show) are not guarded: their failures go to the code that caused them,
// as the platform passes them back to the caller.

#include <com/Error.h>
#include <nq_forms_export.h>

#include <functional>

namespace forms {

class Form;

// Receives the failure as com::Error; another std::exception arrives with
// number 5 (invalid procedure call) and its what() as description.
using FailurePresenter = std::function<void(const com::Error&)>;

// Process-wide presenter; an empty function restores the default.
NQ_FORMS_EXPORT void SetFailurePresenter(FailurePresenter presenter);
NQ_FORMS_EXPORT const FailurePresenter& CurrentFailurePresenter();

// Runs body; returns false when it failed (after presenting the failure).
// form may be null (no window-specific presenter).
NQ_FORMS_EXPORT bool RunGuarded(Form* form, const std::function<void()>& body);

// Shows a failure the way RunGuarded does; for callers that caught it.
NQ_FORMS_EXPORT void PresentFailure(Form* form, const com::Error& error);

}  // namespace forms
