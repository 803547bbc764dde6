// The console window's spine: its controls, the load, the help file, the
// portal's toolbar tags, the command states, the dispatcher, the hot keys, the
// menus and leaving the window.

#include "frmLog.h"
#include "frmTask.h"
#include "frmTask_Support.h"
#include "Text.h"

#include <console/defs.h>
#include <console/AlertDocuments.h>

#include <com/Objects.h>
#include <suite/LanguageCode.h>
#include <suite/PortalBusiness.h>

#include <array>

namespace console {

namespace {

constexpr const char* kTaskProgId = "Task.clsTask";

// The tree's images.
constexpr std::array<const char*, 5> kTreeImages = {"rootClose", "rootOpen", "nodeClose", "nodeOpen", "leaf"};

}  // namespace

namespace detail {

suite::LoginContext& Login() {
    if (!defs::gLogin) detail::ObjectNotSet();
    return *defs::gLogin;
}

std::string RequiredText(const std::string& key) {
    return suite::RequireText(defs::ResStrings(), key, defs::gResArgs);
}

std::vector<std::string> QuotedCodes(const std::string& list) {
    std::vector<std::string> codes;
    if (list.empty()) return codes;
    for (std::string& part : defs::text::Split(list, ',')) {
        if (part.size() >= 2 && part.front() == '\'' && part.back() == '\'') part = part.substr(1, part.size() - 2);
        codes.push_back(std::move(part));
    }
    return codes;
}

}  // namespace detail

frmTask::frmTask()
    : Form("frmTask"),
      ImageList1(*this, "ImageList1"),
      ImageList2(*this, "ImageList2"),
      Tlbar(*this, "Tlbar"),
      ZRTlbar(*this, "ZRTlbar"),
      ZRKeyHookCtrl1(*this, "ZRKeyHookCtrl1"),
      PopMenuMgr(*this, "PopMenuMgr"),
      ZRFrmCaptionMgr(*this, "ZRFrmCaptionMgr"),
      PicTitle(*this, "PicTitle"),
      LalCaption(*this, "LalCaption"),
      SourceTree(*this, "SourceTree"),
      PicSeperate(*this, "PicSeperate"),
      ConfigGrid(*this, "ConfigGrid"),
      Prn(*this, "Prn"),
      StatusBar(*this, "StatusBar"),
      mFile(*this, "mFile", "文件(&F)"),
      mSetup(mFile, "mSetup", "页面设置(&U)..."),
      mPreview(mFile, "mPreview", "打印预览(&V)"),
      mPrint(mFile, "mPrint", "打印(&P)..."),
      mSep1(mFile, "mSep1", "-"),
      mOutput(mFile, "mOutput", "输出(&S)"),
      mSep2(mFile, "mSep2", "-"),
      mExit(mFile, "mExit", "退出(&X)"),
      mOperation(*this, "mOperation", "操作(&O)"),
      mAdd(mOperation, "mAdd", "增加(&A)"),
      mEdit(mOperation, "mEdit", "修改(&M)"),
      mDel(mOperation, "mDel", "删除(&D)"),
      mSep3(mOperation, "mSep3", "-"),
      mHRDef(mOperation, "mHRDef", "定义HR预警源"),
      mHREdit(mOperation, "mHREdit", "编辑HR预警源"),
      mHRDel(mOperation, "mHRDel", "删除HR预警源"),
      mSep4(mOperation, "mSep4", "-"),
      mExecute(mOperation, "mExecute", "执行"),
      mHelp(*this, "mHelp", "帮助(&H)"),
      Popmenu_factory(*this, "Popmenu_factory", "工厂右键"),
      addSource(Popmenu_factory, "addSource", "增加任务源"),
      Popmenu_source(*this, "Popmenu_source", "源右键"),
      editSource(Popmenu_source, "editSource", "编辑"),
      deleteSource(Popmenu_source, "deleteSource", "删除"),
      Popmenu_edit(*this, "Popmenu_edit", "右键编辑"),
      popedit(Popmenu_edit, "popedit", "编辑") {
    BuildControls();
    WireEvents();
}

frmTask::~frmTask() = default;

// What the window holds before its load: the design-time properties.
void frmTask::BuildControls() {
    setCaption("预警任务管理");
    move(0, 0, 15360, 9600);
    setHelpContextID(0);

    for (const detail::ToolbarButtonDef& b : detail::kToolbar) {
        if (b.image) ImageList1.add(b.image);
    }
    for (const char* key : kTreeImages) ImageList2.add(key);

    // The suite's toolbar draws the buttons; the toolbar itself stays hidden.
    Tlbar.setVisible(false);
    for (const detail::ToolbarButtonDef& b : detail::kToolbar) {
        if (b.key)
            Tlbar.add(0, b.key, b.caption);
        else
            Tlbar.add(0, "", "", forms::ButtonStyle::Separator);
    }
    // The source commands wait for a tree node that allows them: a tree that
    // fails to build must not leave them on.
    for (const char* key : {"addSource", "editSource", "deleteSource"}) Tlbar.button(key).setEnabled(false);
    ZRTlbar.move(0, 0, 15240, 780);
    ZRKeyHookCtrl1.setVisible(false);
    ZRFrmCaptionMgr.setVisible(false);

    PicTitle.move(0, 780, 15240, 600);
    PicTitle.setBackColor(forms::kWhite);
    LalCaption.setContainer(&PicTitle);
    LalCaption.setAutoSize(true);
    LalCaption.setAlignment(forms::Alignment::Center);
    LalCaption.move(5000, 150, 4000, 300);

    SourceTree.move(0, 1380, kSplitterStart, 6000);
    PicSeperate.move(kSplitterStart, 1380, 50, 6000);
    PicSeperate.setMousePointer(forms::pointer::kSizeWE);
    ConfigGrid.move(kSplitterStart + 50, 1380, 12910, 6000);
    StatusBar.setHeight(330);

    mAdd.setShortcutText("F5");
    mEdit.setShortcutText("F7");
    mDel.setShortcutText("Del");
    mHREdit.setEnabled(false);
    mHRDel.setEnabled(false);
    Popmenu_factory.setVisible(false);
    Popmenu_source.setVisible(false);
    Popmenu_edit.setVisible(false);

    // A handler's failure is shown the console's way and never ends the host.
    setFailurePresenter(&frmTask::PresentFailure);
}

void frmTask::WireEvents() {
    ZRTlbar.ButtonClick = [this](forms::ToolbarButton& b, const std::string& key) { ZRTlbar_ButtonClick(b, key); };
    ZRKeyHookCtrl1.KeyEvent = [this](int& keyCode, int& shift) { ZRKeyHookCtrl1_KeyEvent(keyCode, shift); };
    ConfigGrid.RowActivate = [this] { ConfigGrid_RowActivate(); };
    SourceTree.NodeClick = [this](forms::Node& n) { SourceTree_NodeClick(n); };
    // A selection that a click of the same node follows is handled by the
    // click: the grid fills once per selection.
    SourceTree.NodeSelected = [this](forms::Node& n) {
        if (!SourceTree.clickFollows(n) && mClickFollows != &n) SourceTree_NodeSelected(n);
    };
    SourceTree.MouseUp = [this](int b, int s, float x, float y) { SourceTree_MouseUp(b, s, x, y); };
    PopMenuMgr.Click = [this](const std::string& item) { PopMenuMgr_Click(item); };
    PicSeperate.MouseDown = [this](int b, int s, float x, float y) { PicSeperate_MouseDown(b, s, x, y); };
    PicSeperate.MouseMove = [this](int b, int s, float x, float y) { PicSeperate_MouseMove(b, s, x, y); };
    PicSeperate.MouseUp = [this](int b, int s, float x, float y) { PicSeperate_MouseUp(b, s, x, y); };
    mSetup.Click = [this] { mSetup_Click(); };
    mPreview.Click = [this] { mPreview_Click(); };
    mPrint.Click = [this] { mPrint_Click(); };
    Prn.SavePrintFormat = [this](const std::string& a, const std::string& b) { Prn_SavePrintFormat(a, b); };
    mOutput.Click = [this] { mOutput_Click(); };
    mExit.Click = [this] { mExit_Click(); };
    mAdd.Click = [this] { mAdd_Click(); };
    mEdit.Click = [this] { mEdit_Click(); };
    mDel.Click = [this] { mDel_Click(); };
    mHRDef.Click = [this] { mHRDef_Click(); };
    mHREdit.Click = [this] { mHREdit_Click(); };
    mHRDel.Click = [this] { mHRDel_Click(); };
    mExecute.Click = [this] { mExecute_Click(); };
    mHelp.Click = [this] { mHelp_Click(); };
}

void frmTask::SelectAndClick(forms::Node& node) {
    mClickFollows = &node;
    try {
        SourceTree.setSelectedItem(&node);
    } catch (...) {
        mClickFollows = nullptr;
        throw;
    }
    mClickFollows = nullptr;
    SourceTree_NodeClick(node);
}

void frmTask::PresentFailure(const com::Error& error) {
    defs::ShowWarning(error.description());
}

std::shared_ptr<forms::Form> frmTask::self() {
    if (auto owned = weak_from_this().lock()) return owned;
    return std::shared_ptr<forms::Form>(std::shared_ptr<forms::Form>(), this);
}

// ---------------------------------------------------------------- load

void frmTask::Form_Load() {
    Step([&] { setMousePointer(forms::pointer::kHourglass); });
    Step([&] {
        mTranslator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
        std::string language;
        mTranslator->Prepare(language);
        mTranslator->TranslateForm(*this, kWindowKey);
    });
    Step([&] { defs::LoadAlertDocuments(); });
    Step([&] { SetHelpFile(); });
    Step([&] { PopMenuMgr.bindForm(*this); });
    Step([&] {
        std::string started;
        defs::GetStartedSubsystems(started);
        if (started.find("WY") == std::string::npos) mHRDef.setEnabled(false);
    });
    Step([&] {
        setWindowState(forms::WindowState::Maximized);
        setBackColor(forms::kWhite);
    });
    Step([&] { InitToolbarAndMenus(); });
    Step([&] { LoadSourceTree(); });
    Step([&] { InitConfigGridAndStatusBar(); });
    Step([&] { TagPortalToolbar(); });
    Step([&] {
        // Lines also at the top-level nodes.
        SourceTree.setLineStyle(1);
        SelectAndClick(SourceTree.item("alert"));
    });
    Step([&] { SetAddEnabled(false); });
    Step([&] {
        LalCaption.setCaption(defs::ResString("String.XQ.RX.Alert.0190"));
        LalCaption.setFontName("黑体");
        LalCaption.setFontSize(15);
        LalCaption.setBackColor(forms::kWhite);
        PicTitle.setBackColor(forms::kWhite);
    });
    Step([&] { ZRFrmCaptionMgr.setText(defs::GetString("String.XQ.RX.Alert.0182")); });
    Step([&] { setMousePointer(forms::pointer::kDefault); });
}

void frmTask::SetHelpFile() {
    const std::string language =
        suite::NormalizeLanguageCode(defs::gLogin ? defs::gLogin->LanguageRegion() : std::string());
    // The language becomes part of a file name: only a plain language tag may.
    if (!suite::IsLanguageTag(language))
        throw com::Error(com::Error::kGeneric, "invalid language tag for the help file: '" + language + "'");
    const std::string folder = defs::RegReadString(defs::InstallPathKey(), "");
    forms::SetAppHelpFile(folder + "\\Help\\HX_Quo_" + language + ".chm");
    setHelpContextID(kHelpContext);
}

void frmTask::TagPortalToolbar() {
    if (defs::gBusiness) {
        for (const detail::ToolbarButtonDef& b : detail::kToolbar) {
            if (!b.key) continue;
            Tlbar.button(b.key).setTag(defs::gBusiness->CreatePortalToolbarTag(b.portalImage, "ICOMMON", "PortalToolbar"));
        }
        ZRTlbar.setBusiness(defs::gBusiness);
    }
    ZRTlbar.setToolbar(Tlbar);
    ZRTlbar.setButtonStyle(0);
}

// ---------------------------------------------------------------- command states

void frmTask::SetAddEnabled(bool enabled) {
    Tlbar.button("add").setEnabled(enabled);
    ZRTlbar.refresh();
    mAdd.setEnabled(enabled);
}

void frmTask::SetAddSourceEnabled(bool enabled) {
    Tlbar.button("addSource").setEnabled(enabled);
    ZRTlbar.refresh();
}

void frmTask::SetSourceEditEnabled(bool enabled) {
    Tlbar.button("editSource").setEnabled(enabled);
    Tlbar.button("deleteSource").setEnabled(enabled);
    ZRTlbar.refresh();
}

void frmTask::SetHrSourceMenusEnabled(bool enabled) {
    mHREdit.setEnabled(enabled);
    mHRDel.setEnabled(enabled);
}

// ---------------------------------------------------------------- dispatch

void frmTask::DoCommand(const std::string& key) {
    const forms::ToolbarButton* button = Tlbar.find(key);
    if (!button || !button->enabled()) return;

    if (key == "prset" || key == "print" || key == "preview" || key == "output") {
        PrintGrid(key, ConfigGrid, Prn, LalCaption.caption(), hWnd());
    } else if (key == "start") {
        SetScheduleState(true);
    } else if (key == "stop") {
        SetScheduleState(false);
    } else if (key == "execute") {
        ExecuteSchedule();
    } else if (key == "log") {
        ShowLogViewer();
    } else if (key == "help") {
        SendKey(forms::keys::kF1);
    } else if (key == "add") {
        AddSchedule();
    } else if (key == "delete") {
        DeleteSchedule();
    } else if (key == "edit") {
        EditSchedule();
    } else if (key == "addSource") {
        CmdAddSource();
    } else if (key == "editSource") {
        CmdEditSource();
    } else if (key == "deleteSource") {
        CmdDeleteSource();
    } else if (key == "save") {
        SaveConfig();
    } else if (key == "exit") {
        if (!defs::gBusiness) {
            Unload();
        } else {
            std::shared_ptr<forms::Form> window = self();
            defs::gBusiness->CloseForm(kTaskProgId, window);
        }
    }
    // "refresh" and any other key: nothing.
}

void frmTask::CmdAddSource() { addSource_Click(); }

void frmTask::CmdDeleteSource() { deleteSource_Click(); }

void frmTask::CmdEditSource() {
    forms::Node* node = SourceTree.selectedItem();
    if (!node) detail::ObjectNotSet();
    forms::Node* parent = node->parent();
    if (parent && !GetFactoryClassId(parent->key(), 1).empty()) {
        editSource_Click();
    } else if (!GetFactoryClassId(node->key(), 2).empty()) {
        popedit_Click();
    }
}

// ---------------------------------------------------------------- keys

void frmTask::Form_KeyUp(int& keyCode, int& shift) {
    if (!enabled()) return;
    namespace keys = forms::keys;
    // Ctrl alone, not Ctrl with Shift or Alt.
    const bool ctrl = shift == keys::kCtrlMask;
    if (keyCode == 'P' && ctrl) {
        DoCommand("print");
    } else if (keyCode == keys::kF4 && ctrl) {
        DoCommand("exit");
    } else if (keyCode == keys::kF5) {
        DoCommand("add");
    } else if (keyCode == keys::kF6) {
        DoCommand("save");
    } else if (keyCode == keys::kF7) {
        DoCommand("edit");
    } else if (keyCode == keys::kDelete) {
        DoCommand("delete");
        keyCode = 0;
    }
}

void frmTask::ZRKeyHookCtrl1_KeyEvent(int& keyCode, int& shift) { Form_KeyUp(keyCode, shift); }

void frmTask::ZRTlbar_ButtonClick(forms::ToolbarButton&, const std::string& key) { DoCommand(key); }

// ---------------------------------------------------------------- menus

void frmTask::mSetup_Click() { DoCommand("prset"); }
void frmTask::mPreview_Click() { DoCommand("preview"); }
void frmTask::mPrint_Click() { DoCommand("print"); }
void frmTask::mOutput_Click() { DoCommand("output"); }
void frmTask::mExit_Click() { DoCommand("exit"); }
void frmTask::mAdd_Click() { DoCommand("add"); }
void frmTask::mEdit_Click() { DoCommand("edit"); }
void frmTask::mDel_Click() { DoCommand("delete"); }

void frmTask::mHRDef_Click() {
    // The tree may hold no "KJ_alert" node: the lookup then fails, and the
    // menu's guard shows that the console's way.
    SourceTree.setSelectedItem(&SourceTree.item("KJ_alert"));
    addSource_Click();
}

void frmTask::mHREdit_Click() { editSource_Click(); }
void frmTask::mHRDel_Click() { deleteSource_Click(); }
void frmTask::mExecute_Click() { ExecuteSchedule(); }
void frmTask::mHelp_Click() { DoCommand("help"); }

void frmTask::ConfigGrid_RowActivate() {
    if (ConfigGrid.row() >= 1 && ConfigGrid.row() < ConfigGrid.rows()) EditSchedule();
}

// ---------------------------------------------------------------- leaving

bool frmTask::AskToSave() {
    if (!defs::gConfigDirty) return false;
    const std::string prompt = defs::ResString("String.XQ.RX.Alert.0080");
    const long pressed =
        defs::ShowMessage(prompt, forms::mb::kOkCancel | forms::mb::kIconQuestion, defs::ResString(defs::kTitleKey), "", 0);
    if (pressed == forms::id::kOk) {
        try {
            SaveConfig();
        } catch (const com::Error& error) {
            PresentFailure(error);
        } catch (const std::exception& e) {
            PresentFailure(com::Error(com::Error::kGeneric, e.what()));
        }
        // A save that failed leaves the changes unsaved.
        return defs::gConfigDirty;
    }
    return false;
}

void frmTask::Form_QueryUnload(int& cancel, int /*unloadMode*/) {
    // Closing after OK and a failed save would lose the changes: stay open.
    if (AskToSave()) cancel = 1;
}

void frmTask::ExitForm() {
    AskToSave();
    Unload();
}

}  // namespace console
