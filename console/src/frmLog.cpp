// The log viewer: one connection and one snapshot of the log from load to
// close, a page file per page shown, and the clearing of the log.

#include "frmLog.h"
#include "frmTask_Support.h"
#include "Text.h"

#include <console/AlertResult.h>
#include <console/defs.h>

#include <com/Objects.h>
#include <nqsys/Sys.h>
#include <xml/Dom.h>

namespace console {

namespace {

constexpr const char* kClearPromptKey = "String.XQ.RX.Alert.0195";
constexpr const char* kPageFailedKey = "String.XQ.RX.Alert.0963";

constexpr const char* kEmptyPage =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type=\"text/xsl\" href=\"alert.xsl\"?><document/>";

// The window's inner size is laid out only from this size on.
constexpr int kMinLayout = 3000;

std::filesystem::path InComponentFolder(const char* windowsName) {
    return sys::ToLinuxPath(ComponentFolder().string() + windowsName);
}

}  // namespace

const char* const kLogStyleSheet =
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
    "<xsl:template match=\"/\"><HTML><BODY><TABLE cellSpacing=\"0\" cellPadding=\"0\" width=\"100%\" align=\"left\" "
    "border=\"0\"><xsl:for-each select=\"document/Line\"><TR><TD style=\"FONT-WEIGHT: normal; FONT-SIZE: x-small; "
    "FONT-FAMILY: Tahoma; HEIGHT: 15px\"><xsl:value-of select=\".\"/></TD></TR></xsl:for-each></TABLE></BODY></HTML>"
    "</xsl:template></xsl:stylesheet>";

std::filesystem::path ComponentFolder() {
    const std::string install = defs::RegReadString(defs::InstallPathKey(), "");
    if (!install.empty()) return sys::ToLinuxPath(install + "\\Components");
    return sys::LibraryFolder(reinterpret_cast<const void*>(&ComponentFolder));
}

frmLog::frmLog()
    : Form("frmLog"),
      ZRFrmCaption(*this, "ZRFrmCaption", "日志"),
      browser(*this, "browser"),
      cmdFirst(*this, "cmdFirst", "第一页"),
      cmdNext(*this, "cmdNext", "下一页"),
      cmdPrevious(*this, "cmdPrevious", "上一页"),
      cmdLast(*this, "cmdLast", "最后一页"),
      cmdClear(*this, "cmdClear", "清空日志"),
      cmdExit(*this, "cmdExit", "退出") {
    setCaption("日志");
    setInnerSize(12000, 7200);
    for (forms::CommandButton* b : {&cmdFirst, &cmdNext, &cmdPrevious, &cmdLast, &cmdClear, &cmdExit})
        b->move(0, 0, 975, 375);
    ZRFrmCaption.setVisible(false);

    cmdFirst.Click = [this] { cmdFirst_Click(); };
    cmdNext.Click = [this] { cmdNext_Click(); };
    cmdPrevious.Click = [this] { cmdPrevious_Click(); };
    cmdLast.Click = [this] { cmdLast_Click(); };
    cmdClear.Click = [this] { cmdClear_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
    browser.DocumentComplete = [this](const std::string& url) { browser_DocumentComplete(url); };
    setFailurePresenter([](const com::Error& error) { defs::ShowWarning(error.description()); });
}

frmLog::~frmLog() = default;

void frmLog::SetPagingEnabled(bool enabled) {
    for (forms::CommandButton* b : {&cmdFirst, &cmdNext, &cmdPrevious, &cmdLast, &cmdClear}) b->setEnabled(enabled);
}

void frmLog::Form_Load() {
    // Every opening starts from the window as designed.
    SetPagingEnabled(true);
    mPage = 0;
    mPageCount = 0;
    Step([&] {
        mTranslator = com::CreateObject<suite::FormTranslator>(suite::kFormTranslatorProgId);
        std::string language;
        mTranslator->Prepare(language);
        mTranslator->TranslateForm(*this, kWindowKey);
    });
    Step([&] {
        defs::SetNoResArgs();
        ZRFrmCaption.setText(detail::RequiredText("String.XQ.RX.Admin.3211"));
        cmdClear.setCaption(detail::RequiredText("String.XQ.RX.Alert.0168"));
        cmdExit.setCaption(detail::RequiredText("XQ.RX.Alert.frmTask.cmdCancel.Caption"));
        cmdFirst.setCaption(detail::RequiredText("String.XQ.RX.Alert.0191"));
        cmdNext.setCaption(detail::RequiredText("String.XQ.RX.Alert.0193"));
        cmdPrevious.setCaption(detail::RequiredText("String.XQ.RX.Alert.0192"));
        cmdLast.setCaption(detail::RequiredText("String.XQ.RX.Alert.0194"));
    });
    // A log that cannot be read is said so, not shown as an empty one.
    bool read = false;
    try {
        mConnection.open(detail::Login().ZrDbName());
        mLogRecords = mConnection.execute("select * from xqtasklog where bshow = 1 order by logdate", {},
                                          ado::CursorType::Static);
        mLogRecords.setPageSize(kPageSize);
        mPageCount = mLogRecords.pageCount();
        read = true;
    } catch (const std::exception& e) {
        defs::ShowWarning(defs::text::Describe(e));
    }
    if (!read || (mLogRecords.bof() && mLogRecords.eof())) {
        mPage = 0;
        SetPagingEnabled(false);
    } else {
        mPage = 1;
    }
    Step([&] { RefreshPage(); });
}

void frmLog::RefreshPage() {
    setMousePointer(forms::pointer::kHourglass);
    std::string path;
    try {
        path = BuildPageDocument();
    } catch (const std::exception& e) {
        // The page shown would pass for the page asked for: show none.
        defs::SetResArgs({InComponentFolder("\\Alert_client.xml").string(), defs::text::Describe(e)});
        std::string text = defs::GetString(kPageFailedKey);
        if (text.empty()) text = defs::text::Describe(e);
        if (!browser.Busy()) browser.Navigate("about:blank");
        defs::ShowWarning(text);
        return;
    }
    if (!browser.Busy()) browser.Navigate("file://" + path);
}

void frmLog::browser_DocumentComplete(const std::string&) { setMousePointer(forms::pointer::kDefault); }

std::string frmLog::BuildPageDocument() {
    const std::filesystem::path style = InComponentFolder("\\Alert.xsl");
    const std::filesystem::path page = InComponentFolder("\\Alert_client.xml");

    if (!std::filesystem::exists(sys::ResolveCase(style))) sys::WriteFileAtomic(style, kLogStyleSheet);
    {
        std::error_code ec;
        const std::filesystem::path existing = sys::ResolveCase(page);
        if (std::filesystem::exists(existing, ec)) {
            std::filesystem::permissions(existing, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
            std::filesystem::remove(existing, ec);
        }
    }

    xml::Document doc;
    doc.loadXML(kEmptyPage);
    xml::Node root = doc.selectSingleNode("//document");
    if (mPage != 0) {
        mLogRecords.setAbsolutePage(mPage);
        for (long counter = 1; !mLogRecords.eof() && counter <= kPageSize; ++counter) {
            xml::Node line = doc.createElement("Line");
            const std::string content = mLogRecords.field("content").value().textOrEmpty();
            line.setText(xml::MendText("[" + mLogRecords.field("logdate").value().textOrEmpty() + "]" +
                                       defs::FormatLogContent(content)));
            root.appendChild(line);
            mLogRecords.moveNext();
        }
    }
    // A view file, written anew for every page and read back at once: it
    // needs no flush to disk.
    doc.save(page, xml::Document::SaveMode::Scratch);
    return page.string();
}

void frmLog::cmdFirst_Click() {
    mPage = 1;
    RefreshPage();
}

void frmLog::cmdNext_Click() {
    if (mPage < mPageCount) {
        ++mPage;
        RefreshPage();
    }
}

void frmLog::cmdPrevious_Click() {
    if (mPage > 1) {
        --mPage;
        RefreshPage();
    }
}

void frmLog::cmdLast_Click() {
    mPage = mPageCount;
    RefreshPage();
}

void frmLog::cmdClear_Click() {
    defs::SetNoResArgs();
    const std::string prompt = defs::GetString(kClearPromptKey);
    const std::string title = defs::GetString(defs::kTitleKey);
    if (defs::ShowMessage(prompt, forms::mb::kOkCancel | forms::mb::kIconQuestion | forms::mb::kDefButton2, title, "",
                          0) == forms::id::kCancel)
        return;
    // A delete that fails leaves the page and the buttons as they were.
    try {
        mConnection.execute("delete from xqtasklog");
    } catch (const std::exception& e) {
        defs::ShowWarning(defs::text::Describe(e));
        return;
    }
    mPage = 0;
    SetPagingEnabled(false);
    RefreshPage();
}

void frmLog::cmdExit_Click() { Unload(); }

void frmLog::Form_QueryUnload(int&, int) {
    if (mLogRecords.isOpen()) mLogRecords.close();
    mLogRecords = ado::Recordset();
    if (mConnection.isOpen()) mConnection.close();
}

void frmLog::Form_Resize() {
    const int w = scaleWidth();
    const int h = scaleHeight();
    if (w < kMinLayout || h < kMinLayout) return;
    browser.move(0, 0, w, h - cmdClear.height() - 200);
    const int top = browser.top() + browser.height() + 100;
    for (forms::CommandButton* b : {&cmdClear, &cmdExit, &cmdLast, &cmdPrevious, &cmdNext, &cmdFirst}) b->setTop(top);
    cmdExit.setLeft(w - cmdExit.width() - 100);
    cmdClear.setLeft(cmdExit.left() - 100 - cmdClear.width());
    cmdLast.setLeft(cmdClear.left() - cmdLast.width() - 100);
    cmdPrevious.setLeft(cmdLast.left() - cmdPrevious.width() - 100);
    cmdNext.setLeft(cmdPrevious.left() - cmdNext.width() - 100);
    cmdFirst.setLeft(cmdNext.left() - cmdFirst.width() - 100);
}

}  // namespace console
