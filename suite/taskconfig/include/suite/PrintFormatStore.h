#pragma once
// The suite's print format store. So far it takes the table information that
// the console hands it at every load of its documents; layouts and print
// data come with grid printing.

#include <com/Variant.h>
#include <nq_suite_taskconfig_export.h>

#include <string>

namespace suite {

inline constexpr const char* kPrintFormatStoreProgId = "Vestrel.XQ.Print.PrintFormatStore";

class NQ_SUITE_TASKCONFIG_EXPORT PrintFormatStore : public virtual com::Object {
public:
    // `tableName` is "<TableName><g_bPrnNo>…</g_bPrnNo><g_Year>…</g_Year>
    // <CurDate>…</CurDate><CompanyName>…</CompanyName></TableName>";
    // `message` receives the reason when the text is refused, else "".
    virtual void SetTableInfo(std::string& tableName, std::string& message) = 0;
};

// What the print data of later prints is built with.
struct PrintTableInfo {
    bool printNumbers = false;   // g_bPrnNo
    std::string year;            // g_Year
    std::string curDate;         // CurDate
    std::string companyName;     // CompanyName
    bool set = false;            // a valid text has been taken
};

class NQ_SUITE_TASKCONFIG_EXPORT StandardPrintFormatStore : public PrintFormatStore {
public:
    // A text that is no TableName document is refused and changes nothing.
    void SetTableInfo(std::string& tableName, std::string& message) override;
    const PrintTableInfo& tableInfo() const { return info_; }

private:
    PrintTableInfo info_;
};

}  // namespace suite
