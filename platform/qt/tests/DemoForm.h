#pragma once
// A window with every control of the forms layer, set up the way the
// console sets up its own, logging each event its handlers receive.

#include <forms/Forms.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qtui::test {

inline std::string Fmt(const char* format, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, format, a, b, c, d);
    return buf;
}

class DemoForm : public forms::Form {
public:
    DemoForm() : Form("frmDemo") {
        ZRTlbar.ButtonClick = [this](forms::ToolbarButton&, const std::string& key) { log.push_back("ZRTlbar.ButtonClick " + key); };
        Tlbar.ButtonClick = [this](forms::ToolbarButton& b) { log.push_back("Tlbar.ButtonClick " + b.key()); };
        Hook.KeyEvent = [this](int& key, int& shift) { log.push_back(Fmt("Hook.KeyEvent %.0f %.0f", key, shift)); };
        SourceTree.NodeClick = [this](forms::Node& n) { log.push_back("SourceTree.NodeClick " + n.key()); };
        SourceTree.NodeSelected = [this](forms::Node& n) { log.push_back("SourceTree.NodeSelected " + n.key()); };
        SourceTree.Expand = [this](forms::Node& n) { log.push_back("SourceTree.Expand " + n.key()); };
        SourceTree.Collapse = [this](forms::Node& n) { log.push_back("SourceTree.Collapse " + n.key()); };
        SourceTree.MouseDown = [this](int b, int, float, float) { log.push_back(Fmt("SourceTree.MouseDown %.0f", b)); };
        SourceTree.MouseUp = [this](int b, int s, float x, float y) { SourceTree_MouseUp(b, s, x, y); };
        ConfigGrid.RowColChange = [this] { log.push_back(Fmt("ConfigGrid.RowColChange %.0f %.0f", ConfigGrid.row(), ConfigGrid.col())); };
        ConfigGrid.RowActivate = [this] { log.push_back(Fmt("ConfigGrid.RowActivate %.0f", ConfigGrid.row())); };
        PicSeperate.MouseDown = [this](int b, int s, float x, float y) { PicSeperate_MouseDown(b, s, x, y); };
        PicSeperate.MouseMove = [this](int b, int s, float x, float y) { PicSeperate_MouseMove(b, s, x, y); };
        PicSeperate.MouseUp = [this](int b, int s, float x, float y) { PicSeperate_MouseUp(b, s, x, y); };
        for (forms::MenuItem* m : {&mFile, &mPrint, &mExit, &mOperation, &mAdd, &mHelp, &editSource, &deleteSource})
            m->Click = [this, m] { log.push_back(m->name() + ".Click"); };
        PopMenuMgr.Click = [this](const std::string& item) { log.push_back("PopMenuMgr.Click " + item); };
    }

    ~DemoForm() override { notifyDestroyed(); }

    forms::ImageList ImageList1{*this, "ImageList1"};
    forms::ImageList ImageList2{*this, "ImageList2"};
    forms::Toolbar Tlbar{*this, "Tlbar"};
    forms::SuiteToolbar ZRTlbar{*this, "ZRTlbar"};
    forms::KeyHook Hook{*this, "ZRKeyHookCtrl1"};
    forms::CaptionBar ZRFrmCaptionMgr{*this, "ZRFrmCaptionMgr"};
    forms::PictureBox PicTitle{*this, "PicTitle"};
    forms::Label LalCaption{*this, "LalCaption"};
    forms::TreeView SourceTree{*this, "SourceTree"};
    forms::PictureBox PicSeperate{*this, "PicSeperate"};
    forms::Grid ConfigGrid{*this, "ConfigGrid"};
    forms::StatusBar StatusBar{*this, "StatusBar"};
    forms::MenuItem mFile{*this, "mFile", "文件(&F)"};
    forms::MenuItem mPrint{mFile, "mPrint", "打印(&P)..."};
    forms::MenuItem mSep1{mFile, "mSep1", "-"};
    forms::MenuItem mExit{mFile, "mExit", "退出(&X)"};
    forms::MenuItem mOperation{*this, "mOperation", "操作(&O)"};
    forms::MenuItem mAdd{mOperation, "mAdd", "增加(&A)"};
    forms::MenuItem mHelp{*this, "mHelp", "帮助(&H)"};
    forms::MenuItem Popmenu_source{*this, "Popmenu_source", "源右键"};
    forms::MenuItem editSource{Popmenu_source, "editSource", "编辑"};
    forms::MenuItem deleteSource{Popmenu_source, "deleteSource", "删除"};
    forms::PopupMenuManager PopMenuMgr{*this, "PopMenuMgr"};

    std::vector<std::string> log;
    int cancelClose = 0;
    std::string popupResult = "(none)";

protected:
    void Form_Load() override {
        log.push_back("Form_Load");
        setCaption("预警设置");
        move(0, 0, 9000 + kFrameWidth, 6000 + kFrameHeight + kMenuBarHeight);
        setBackColor(forms::kWhite);
        setHelpFile("/help/HX_Quo_zh-CN.chm");
        setHelpContextID(28200010);
        PopMenuMgr.bindForm(*this);
        Popmenu_source.setVisible(false);
        mAdd.setShortcutText("F5");
        mPrint.setShortcutText("Ctrl+P");

        for (const char* k : {"print", "preview", "add", "refresh", "exit"}) ImageList1.add(k);
        Tlbar.setImageList(&ImageList1);
        Tlbar.setVisible(false);
        Tlbar.add(0, "print", "打印", forms::ButtonStyle::Default, "print").setToolTipText("打印当前表格");
        Tlbar.add(0, "preview", "预览", forms::ButtonStyle::Default, "preview");
        Tlbar.add(0, "", "", forms::ButtonStyle::Separator);
        Tlbar.add(0, "add", "增加", forms::ButtonStyle::Default, "add");
        Tlbar.add(0, "refresh", "刷新", forms::ButtonStyle::Default, "refresh");
        Tlbar.add(0, "exit", "退出", forms::ButtonStyle::Default, "exit");
        ZRTlbar.setToolbar(Tlbar);
        ZRTlbar.setButtonStyle(0);
        ZRFrmCaptionMgr.setText("预警任务管理");

        PicTitle.setBackColor(forms::kWhite);
        LalCaption.setContainer(&PicTitle);
        LalCaption.setAutoSize(true);
        LalCaption.setCaption("预警任务管理平台");
        LalCaption.setFontName("黑体");
        LalCaption.setFontSize(15);
        LalCaption.setBackColor(forms::kWhite);
        PicSeperate.setMousePointer(forms::pointer::kSizeWE);
        PicSeperate.move(2280, 0, 50, 1000);

        for (const char* k : {"rootClose", "rootOpen", "nodeClose", "nodeOpen", "leaf"}) ImageList2.add(k);
        SourceTree.setImageList(&ImageList2);
        SourceTree.setLineStyle(1);
        SourceTree.add(nullptr, forms::Relationship::Last, "alert", "预警源", "rootClose", "rootOpen").setTag("alert_root");
        SourceTree.add("alert", forms::Relationship::Child, "KJ_alert", "会计平台", "nodeClose", "nodeOpen").setTag("alert_sub");
        SourceTree.add("KJ_alert", forms::Relationship::Child, "src1", "凭证预警", "leaf").setTag("alert_source");
        SourceTree.add("KJ_alert", forms::Relationship::Child, "src2", "余额预警", "leaf").setTag("alert_source");
        SourceTree.add(nullptr, forms::Relationship::Last, "time", "定时任务", "rootClose", "rootOpen").setTag("time_root");
        SourceTree.item("alert").setExpanded(true);

        ConfigGrid.setCols(7);
        ConfigGrid.setRows(1);
        const long look[] = {0, 0xFFFFFF, 0xFFFFFF, 0xFFE4C6, 0x9F6646, 0xFFFFFF, 1, 1, 0xAEAEAE, 0x888888, 1};
        for (int i = 0; i < 11; ++i) ConfigGrid.setLook(static_cast<forms::GridLook>(i), look[i]);
        ConfigGrid.setFullRowSelect(true);
        const int widths[] = {1000, 1000, 2000, 1000, 1000, 4000, 0};
        for (int c = 0; c < 7; ++c) ConfigGrid.setColWidth(c, widths[c]);
        ConfigGrid.setHeaderText("序号|任务名称|预警源|状态|创建人|描述");
        for (int c = 0; c < 7; ++c) ConfigGrid.setColHeaderCode(c, 4);
        ConfigGrid.setRows(4);
        for (int r = 1; r < 4; ++r) {
            ConfigGrid.setTextMatrix(r, 0, std::to_string(r));
            ConfigGrid.setTextMatrix(r, 1, "任务" + std::to_string(r));
            ConfigGrid.setTextMatrix(r, 2, "凭证预警");
            ConfigGrid.setTextMatrix(r, 3, r == 2 ? "停止" : "启动");
        }
        for (int i = 1; i <= 5; ++i) StatusBar.add(i);
        StatusBar.panel(1).setText("账套：【001】演示账套");
        StatusBar.panel(2).setText("操作员：demo");
        StatusBar.panel(3).setText("日期：2024-03-01");
        StatusBar.panel(5).setText("【预警】");
        StatusBar.setHeight(330);
    }

    void Form_Resize() override {
        log.push_back(Fmt("Form_Resize %.0f %.0f", scaleWidth(), scaleHeight()));
        if (windowState() == forms::WindowState::Minimized) return;
        // The console's own layout, in its order.
        ZRTlbar.move(0, 0, scaleWidth(), ZRTlbar.height());
        PicTitle.move(0, ZRTlbar.height(), scaleWidth(), 600);
        LalCaption.move((PicTitle.scaleWidth() - LalCaption.width()) / 2, (PicTitle.height() - LalCaption.height()) / 2,
                        LalCaption.width(), LalCaption.height());
        const int top = ZRTlbar.height() + PicTitle.height();
        const int height = scaleHeight() - top - StatusBar.height();
        if (height < 0) return;
        SourceTree.move(0, top, PicSeperate.left(), height);
        PicSeperate.move(PicSeperate.left(), top, 50, height);
        const int gridWidth = scaleWidth() - 50 - SourceTree.width();
        if (gridWidth >= 0) ConfigGrid.move(PicSeperate.left() + 50, top, gridWidth, height);
        const double w = scaleWidth();
        const double shares[] = {0.35, 0.2, 0.2, 0.1};
        for (int i = 0; i < 4 && i < StatusBar.count(); ++i) StatusBar.panel(i + 1).setWidth(static_cast<int>(w * shares[i] + 0.5));
    }

    void Form_QueryUnload(int& cancel, int mode) override {
        log.push_back(Fmt("Form_QueryUnload %.0f", mode));
        cancel = cancelClose;
    }
    void Form_Unload(int&) override { log.push_back("Form_Unload"); }
    void Form_Activate() override { log.push_back("Form_Activate"); }
    void Form_KeyUp(int& key, int& shift) override { log.push_back(Fmt("Form_KeyUp %.0f %.0f", key, shift)); }

private:
    void SourceTree_MouseUp(int button, int shift, float x, float y) {
        (void)shift;
        log.push_back(Fmt("SourceTree.MouseUp %.0f", button));
        if (button != forms::buttons::kRight) return;
        forms::Node* node = SourceTree.hitTest(x, y);
        if (!node) return;
        SourceTree.setSelectedItem(node);
        if (node->tag() == "alert_source") popupResult = PopMenuMgr.showPopupMenu("Popmenu_source", x, y, &SourceTree);
    }

    void PicSeperate_MouseDown(int button, int, float x, float y) {
        log.push_back(Fmt("PicSeperate.MouseDown %.0f %.0f %.0f", button, x, y));
        if (button == forms::buttons::kLeft) PicSeperate.setBackColor(forms::kSysWindowText);
    }
    void PicSeperate_MouseMove(int button, int, float x, float y) {
        if (button != forms::buttons::kLeft) return;
        log.push_back(Fmt("PicSeperate.MouseMove %.0f %.0f %.0f", button, x, y));
        PicSeperate.setLeft(PicSeperate.left() + static_cast<int>(x));
    }
    void PicSeperate_MouseUp(int button, int, float x, float y) {
        log.push_back(Fmt("PicSeperate.MouseUp %.0f %.0f %.0f", button, x, y));
        if (button != forms::buttons::kLeft) return;
        Form_Resize();
        PicSeperate.setBackColor(forms::kSysButtonFace);
    }
};

}  // namespace qtui::test
