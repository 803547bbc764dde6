// The window Show opens, made by a replaceable factory.

#include <console/defs.h>

#include <com/Objects.h>
#include <forms/Form.h>
#include <suite/ResourceServices.h>

namespace defs {

namespace {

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

ConsoleWindowFactory& Factory() {
    static ConsoleWindowFactory factory;
    return factory;
}

}  // namespace

void SetConsoleWindowFactory(ConsoleWindowFactory factory) { Factory() = std::move(factory); }

std::shared_ptr<forms::Form> NewConsoleWindow() {
    if (Factory()) return Factory()();
    return std::make_shared<ConsoleWindowPlaceholder>();
}

}  // namespace defs
