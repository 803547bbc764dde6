#pragma once
// Helpers the console window's files share.

#include <com/Error.h>
#include <forms/Element.h>
#include <suite/LoginContext.h>

#include <array>
#include <string>
#include <vector>

namespace console::detail {

// One button of the toolbar: what it is created with, what the portal draws
// it with, and the texts, image and tag the load gives it.
struct ToolbarButtonDef {
    const char* key;           // the command key; nullptr: a separator
    const char* caption;       // the caption the button is created with
    const char* portalImage;   // the portal's image key
    const char* captionKey;    // nullptr: the caption is emptied
    const char* image;         // image key in ImageList1
    const char* toolTipKey;
    const char* tag;           // nullptr: none
};

// The toolbar in position order (positions 5, 11, 14, 17 and 21 separate).
inline constexpr std::array<ToolbarButtonDef, 23> kToolbar = {{
    {"prset", "设置", "setup", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Setup", "prsetup",
     "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Setup", nullptr},
    {"print", "打印", "print", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Print", "print",
     "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Print", "hotkey:ctrl+P"},
    {"preview", "预览", "print preview", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Preview", "preview",
     "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Preview", nullptr},
    {"output", "输出", "Output", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.SaveFile", "output",
     "XQ.RX.CUSTOMER.CusAddBank.TlbCap.SaveFile", nullptr},
    {nullptr, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"add", "增加", "add a row", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Add", "add", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Add",
     "hotkey:F5"},
    {"edit", "修改", "modify", "XQ.RX.ARCHIVE.TOOLBAR.modify", "edit", "XQ.RX.ARCHIVE.TOOLBAR.modify", "hotkey:F7"},
    {"delete", "删除", "delete row", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Delete", "delete",
     "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Delete", "hotkey:del"},
    {"save", "保存", "save", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Save", "save", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Save",
     "hotkey:F6"},
    {"refresh", "刷新", "refresh", "XQ.RX.ARCHIVE.TOOLBAR.refresh", "refresh", "XQ.RX.ARCHIVE.TOOLBAR.refresh", nullptr},
    {nullptr, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"start", "启动", "view_down", "String.XQ.RX.Alert.0081", "start", "String.XQ.RX.Alert.0081", nullptr},
    {"stop", "停止", "Stop", "String.XQ.RX.Alert.0082", "stop", "String.XQ.RX.Alert.0082", nullptr},
    {nullptr, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"execute", "执行", "Execute", "String.XQ.RX.Alert.0175", "execute", "String.XQ.RX.Alert.0175", nullptr},
    {"log", "日志", "details", "String.XQ.RX.Admin.3211", "log", "String.XQ.RX.Admin.3211", nullptr},
    {nullptr, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    // The source buttons show their image only, their meaning in the tooltip.
    {"addSource", "增源", "addtsk_tsk", nullptr, "addSource", "String.XQ.RX.Alert.0151", nullptr},
    {"editSource", "改源", "modify", nullptr, "editSource", "String.XQ.RX.Alert.0162", nullptr},
    {"deleteSource", "删源", "Delete", nullptr, "deleteSource", "String.XQ.RX.Alert.0177", nullptr},
    {nullptr, "", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"help", "帮助", "help", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Help", "help", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Help",
     nullptr},
    {"exit", "退出", "exit", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Exit", "exit", "XQ.RX.CUSTOMER.CusAddBank.TlbCap.Exit",
     nullptr},
}};

// The platform's error of an object that is not set, worded as it words it.
[[noreturn]] inline void ObjectNotSet() {
    throw com::Error(forms::kErrObjectNotSet, "Object variable or With block variable not set");
}

// The console's login, or the platform's error of an object that is not set.
suite::LoginContext& Login();

// The text of a key with gResArgs as it stands, or a failure when the resource
// service has none (the set-up procedures end at a text they cannot fetch).
std::string RequiredText(const std::string& key);

// The codes of a quoted list such as 'KJ','WY','QV'; an empty text gives none.
std::vector<std::string> QuotedCodes(const std::string& list);

}  // namespace console::detail
