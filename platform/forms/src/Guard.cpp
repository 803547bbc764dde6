#include <forms/Form.h>
#include <forms/Guard.h>
#include <forms/WindowSystem.h>

#include <exception>

namespace forms {

namespace {
FailurePresenter& processPresenter() {
    static FailurePresenter presenter;
    return presenter;
}
}  // namespace

void SetFailurePresenter(FailurePresenter presenter) { processPresenter() = std::move(presenter); }

const FailurePresenter& CurrentFailurePresenter() { return processPresenter(); }

void PresentFailure(Form* form, const com::Error& error) {
    try {
        if (form && form->failurePresenter()) {
            FailurePresenter p = form->failurePresenter();
            p(error);
            return;
        }
        if (processPresenter()) {
            FailurePresenter p = processPresenter();
            p(error);
            return;
        }
        CurrentWindowSystem().messageBox(error.description(), mb::kIconExclamation, std::string());
    } catch (...) {
        // Showing the failure failed too; the host must still go on.
    }
}

bool RunGuarded(Form* form, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const com::Error& e) {
        PresentFailure(form, e);
    } catch (const std::exception& e) {
        PresentFailure(form, com::Error(com::Error::kGeneric, e.what()));
    } catch (...) {
        PresentFailure(form, com::Error(com::Error::kGeneric, "Unknown failure"));
    }
    return false;
}

}  // namespace forms
