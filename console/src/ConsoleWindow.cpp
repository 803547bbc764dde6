// The window Show opens, made by a replaceable factory.

#include <console/defs.h>

#include <com/Objects.h>
#include <forms/Form.h>
#include <suite/ResourceServices.h>

#if defined(NQ_CONSOLE_HAS_FRMTASK)
#include "frmTask.h"
#endif

namespace defs {

namespace {

#if !defined(NQ_CONSOLE_HAS_FRMTASK)
constexpr const char* kWindowKey = "XQ.RX.Alert.frmTask";

// Stands for the console window until it is built in: the console's caption,
// so that a host can start the console and close it again.
class ConsoleWindowPlaceholder final : public forms::Form {
public:
    ConsoleWindowPlaceholder() : Form("frmTask") {}

protected:
    void Form_Load() override {
        // A window load skips a failing step; without texts the caption stays empty.
        try {
            mTranslator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
            std::string language;
            mTranslator->Prepare(language);
            mTranslator->TranslateForm(*this, kWindowKey);
        } catch (const std::exception&) {
        }
    }

private:
    std::shared_ptr<suite::FormTranslator> mTranslator;
};
#endif

ConsoleWindowFactory& Factory() {
    static ConsoleWindowFactory factory;
    return factory;
}

}  // namespace

void SetConsoleWindowFactory(ConsoleWindowFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<forms::Form> NewConsoleWindow() {
    if (Factory()) return Factory()();
#if defined(NQ_CONSOLE_HAS_FRMTASK)
    return std::make_shared<console::frmTask>();
#else
    return std::make_shared<ConsoleWindowPlaceholder>();
#endif
}

}  // namespace defs
