// The schedule list: its controls and their design, load, help file and
// closing.

#include "frmTask.h"

#include "Module.h"

#include <com/Objects.h>
#include <forms/WindowSystem.h>

namespace alertsetup {

using forms::At;

frmTask::frmTask()
    : Form("frmTask"),
      MSFlexGrid1(*this, "MSFlexGrid1"),
      Frame1(*this, "Frame1"),
      cmdAdd(*this, "cmdAdd", "添加"),
      cmdEdit(*this, "cmdEdit", "编辑"),
      cmdDel(*this, "cmdDel", "删除"),
      cmdStart(*this, "cmdStart", "启动"),
      cmdStop(*this, "cmdStop", "停止"),
      cmdOk(*this, "cmdOk", "保存"),
      cmdCancel(*this, "cmdCancel", "退出"),
      cmdHelp(*this, "cmdHelp", "帮助"),
      Frame2(*this, "Frame2"),
      Label2(*this, "Label2", "短信服务器："),
      SmsServer(*this, "SmsServer"),
      Label1(*this, "Label1", "短信端口："),
      txtPort(*this, "txtPort"),
      txtCaller(*this, "txtCaller"),
      cmdMail(*this, "cmdMail", "邮件设置"),
      Command1(*this, "Command1", "短信设置"),
      LabelDataSource(*this, "LabelDataSource") {
    Design();
    setFailurePresenter([](const com::Error& e) { defs::PresentFailure(e); });
    EditSchedule = [this](xml::Node element, bool add) { return OpenEditor(element, add); };

    cmdAdd.Click = [this] { cmdAdd_Click(); };
    cmdEdit.Click = [this] { cmdEdit_Click(); };
    cmdDel.Click = [this] { cmdDel_Click(); };
    cmdStart.Click = [this] { cmdStart_Click(); };
    cmdStop.Click = [this] { cmdStop_Click(); };
    cmdOk.Click = [this] { cmdOk_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    // A help button that did nothing would look broken: it opens what F1 opens.
    cmdHelp.Click = [this] { SendKey(forms::keys::kF1); };
    MSFlexGrid1.RowColChange = [this] { MSFlexGrid1_SelChange(); };
    SmsServer.Change = [this] { SmsServer_Change(); };
    txtPort.KeyPress = [this](int& key) { Digits_KeyPress(key); };
    txtCaller.KeyPress = [this](int& key) { Digits_KeyPress(key); };
    cmdMail.Click = [this] { cmdMail_Click(); };
    Command1.Click = [this] { Command1_Click(); };
}

frmTask::~frmTask() { notifyDestroyed(); }

void frmTask::Design() {
    setCaption("任务管理");
    setInnerSize(9840, 6240);
    MSFlexGrid1.move(120, 120, 8280, 4560);
    MSFlexGrid1.setFullRowSelect(true);

    Frame1.move(8520, 60, 1200, 4620);
    int top = 240;
    for (forms::CommandButton* b : {&cmdAdd, &cmdEdit, &cmdDel, &cmdStart, &cmdStop, &cmdOk, &cmdCancel, &cmdHelp}) {
        At(*b, &Frame1, 105, top, 990, 375);
        top += 540;
    }

    Frame2.move(120, 4800, 9600, 1320);
    At(Label2, &Frame2, 180, 345, 1140, 255);
    At(SmsServer, &Frame2, 1320, 300, 2280, 300);
    At(Label1, &Frame2, 3780, 345, 960, 255);
    At(txtPort, &Frame2, 4740, 300, 840, 300);
    At(txtCaller, &Frame2, 5700, 300, 1440, 300);
    At(cmdMail, &Frame2, 7320, 262, 1080, 375);
    At(Command1, &Frame2, 8460, 262, 1020, 375);
    At(LabelDataSource, &Frame2, 180, 840, 9240, 255);
    // The suite's edit box drops these as they are typed.
    for (forms::TextBox* box : {&SmsServer, &txtPort, &txtCaller}) box->setRefusedCharacters("<>'\"|&,");
    for (forms::CommandButton* b : {&cmdEdit, &cmdDel, &cmdStart, &cmdStop}) b->setEnabled(false);
}

// ---------------------------------------------------------------- load

void frmTask::Form_Load() {
    try {
        if (defs::gLocalizeForms) {
            mTranslator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
            std::string language;
            mTranslator->Prepare(language);
            mTranslator->TranslateForm(*this, kWindowKey);
        }
        defs::InitEnvironment();
        InitScheduleGrid();
        LoadSchedules();
        SetHelpFile();
        LabelDataSource.setCaption(defs::ResString("String.XQ.RX.Task.0079") + defs::gDataServer);
    } catch (const std::exception& e) {
        defs::ShowPlain(defs::Describe(e));
        CloseWindow();
    }
}

void frmTask::CloseWindow() {
    try {
        Unload();
    } catch (const std::exception&) {
        // The window goes whatever its unload says.
    }
}

void frmTask::SetHelpFile() {
    forms::SetAppHelpFile(defs::InstallFolder() + "\\Help\\HX_Mir_" + defs::GetLanguage() + ".chm");
    setHelpContextID(kHelpContext);
}

// ---------------------------------------------------------------- closing

void frmTask::cmdCancel_Click() { Unload(); }

void frmTask::Form_QueryUnload(int& cancel, int unloadMode) {
    (void)unloadMode;
    if (!defs::gConfigDirty) return;
    if (defs::ShowPlain(defs::ResString("String.XQ.RX.Task.0080"), forms::mb::kYesNo) != forms::id::kYes) return;
    bool flushed = true;
    try {
        flushed = defs::SaveConfig();
    } catch (const std::exception& e) {
        // Nothing is lost: the window stays with its changes.
        defs::ShowPlain(defs::Describe(e));
        cancel = 1;
        return;
    }
    if (flushed) return;
    try {
        defs::ShowPlain(defs::SavedNotFlushedText());
    } catch (const std::exception&) {
        // The schedules are saved; the window goes as asked.
    }
}

void frmTask::Form_Unload(int& cancel) {
    (void)cancel;
    try {
        com::CreateObject<suite::ResourceLog>(suite::kResourceLogProgId)->Unload();
    } catch (const std::exception&) {
        // The texts stay cached; nothing the user needs to hear of.
    }
}

}  // namespace alertsetup

namespace defs {

std::shared_ptr<forms::Form> NewListWindow() {
    if (ListFactory()) return ListFactory()();
    return std::make_shared<alertsetup::frmTask>();
}

}  // namespace defs
