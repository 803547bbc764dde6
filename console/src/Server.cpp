// The library's four exports: plain forwarders to its class module.

#include "clsTask.h"

#include <console/Task.h>

#include <com/Server.h>

namespace {

com::ServerModule gModule({
    {console::kTaskProgId, console::kTaskClsid, "Nerrivan alert console", [] { return console::NewTask(); }},
});

}  // namespace

NQ_COM_SERVER_ENTRY com::HRESULT DllRegisterServer() { return gModule.DllRegisterServer(); }
NQ_COM_SERVER_ENTRY com::HRESULT DllUnregisterServer() { return gModule.DllUnregisterServer(); }
NQ_COM_SERVER_ENTRY com::HRESULT DllGetClassObject(const char* clsid, com::ObjectPtr* factory) {
    return gModule.DllGetClassObject(clsid, factory);
}
NQ_COM_SERVER_ENTRY com::HRESULT DllCanUnloadNow() { return gModule.DllCanUnloadNow(); }
