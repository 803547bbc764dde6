#pragma once
// The machine's registry: keys under HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT
// holding string (REG_SZ) and DWORD values, the default value being the one
// with the empty name. Key and value names compare without case and keep the
// case in which they were first written.
//
// Two ways in:
// - the platform's reading calls (RegOpenKeyEx, RegQueryValueEx,
//   RegEnumKeyEx, RegCloseKey) with its status codes and buffer-size rules,
//   for code that reads the registry the way the platform does;
// - a small C++ API (ReadString, SetString, DeleteKeyTree, ...) for
//   registration, set-up and tests.
//
// The registry lives in the machine root's registry.reg (sys::RegistryFile())
// in the .reg export text format, UTF-8. It is read on first use and again
// whenever the machine root or the file on disk changes, and written
// atomically after every change. A malformed file throws com::Error naming the
// file and the line from every call, readers included: an unreadable registry
// never looks like an empty one. A missing file is an empty registry.
//
// "Software\Wow6432Node\..." is an ordinary path: there is no redirection.
// Paths use backslashes; empty components (a leading or trailing backslash)
// are ignored.

#include <com/Error.h>
#include <nq_registry_export.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

using DWORD = std::uint32_t;
using BYTE = unsigned char;
using LSTATUS = long;
using REGSAM = DWORD;

// Status codes, with the platform's numbers.
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;     // no such key or value
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;      // handle opened without the right
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;        // buffer too small; size says what is needed
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;    // enumeration index past the end
inline constexpr LSTATUS ERROR_KEY_DELETED = 1018;     // the open key was deleted meanwhile

// com::Error number of a registry file that cannot be parsed.
inline constexpr long kBadRegistryFile = 1015;

// The platform's limit of key levels below a root key. A deeper key in the
// file is a malformed line; writers refuse one (error 5).
inline constexpr size_t kMaxKeyDepth = 512;

// Value types.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_DWORD = 4;

// Access rights of an open key. The WOW64 flags are accepted and ignored.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// An open key. The two predefined roots are always open; other handles come
// from RegOpenKeyEx and are given back with RegCloseKey. A handle names its
// key by path, so it stays usable when the file is re-read.
struct KeyHandle;
using HKEY = KeyHandle*;
NQ_REGISTRY_EXPORT extern const HKEY HKEY_CLASSES_ROOT;
NQ_REGISTRY_EXPORT extern const HKEY HKEY_LOCAL_MACHINE;

// Opens `subKey` below `parent` with the rights `samDesired`; `options` must
// be 0. ERROR_FILE_NOT_FOUND when the key does not exist.
NQ_REGISTRY_EXPORT LSTATUS RegOpenKeyEx(HKEY parent, std::string_view subKey, DWORD options,
                                        REGSAM samDesired, HKEY* result);

// Reads the value `valueName` ("" = the default value) of an open key.
// `type` (optional) receives REG_SZ or REG_DWORD. `*dataSize` is the buffer's
// size in bytes on entry and the value's size on return: for a string its
// UTF-8 bytes plus the terminating NUL, for a DWORD 4. With `data` null only
// the size is returned. A buffer that is too small gives ERROR_MORE_DATA and
// the needed size, and leaves the buffer's content untouched.
NQ_REGISTRY_EXPORT LSTATUS RegQueryValueEx(HKEY key, std::string_view valueName, DWORD* type,
                                           BYTE* data, DWORD* dataSize);

// The name of the subkey at `index` (subkeys come in name order, without
// case). `*nameSize` is the buffer's size in characters on entry, the name's
// length without the NUL on return. ERROR_MORE_DATA when the name and its NUL
// do not fit, ERROR_NO_MORE_ITEMS past the last subkey.
NQ_REGISTRY_EXPORT LSTATUS RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize);

NQ_REGISTRY_EXPORT LSTATUS RegCloseKey(HKEY key);

// --- C++ API for registration, set-up and tests -------------------------

enum class Root { LocalMachine, ClassesRoot };

// A value as stored.
struct Value {
    std::string name;   // "" for the default value
    DWORD type = REG_SZ;
    std::string text;   // REG_SZ
    DWORD number = 0;   // REG_DWORD
};

NQ_REGISTRY_EXPORT bool KeyExists(Root root, std::string_view path);

// The value when it exists and has that type, otherwise nothing.
NQ_REGISTRY_EXPORT std::optional<std::string> ReadString(Root root, std::string_view path,
                                                         std::string_view name);
NQ_REGISTRY_EXPORT std::optional<DWORD> ReadDword(Root root, std::string_view path,
                                                  std::string_view name);

// Subkey names in enumeration order, case as written; empty for a missing key.
NQ_REGISTRY_EXPORT std::vector<std::string> SubKeyNames(Root root, std::string_view path);
// The key's values in the order written; empty for a missing key.
NQ_REGISTRY_EXPORT std::vector<Value> Values(Root root, std::string_view path);

// Writers create the missing keys of `path` and save the file. A value of
// another type under the same name is replaced. Texts with a line break or a
// NUL, and key names with one, cannot be stored in the file's format and are
// refused (error 5) before anything changes. A failed save leaves the
// registry as it was and throws the write's error.
NQ_REGISTRY_EXPORT void CreateKey(Root root, std::string_view path);
NQ_REGISTRY_EXPORT void SetString(Root root, std::string_view path, std::string_view name,
                                  std::string_view value);
NQ_REGISTRY_EXPORT void SetDword(Root root, std::string_view path, std::string_view name,
                                 DWORD value);
// Return whether something was removed; a missing key or value is no error.
NQ_REGISTRY_EXPORT bool DeleteValue(Root root, std::string_view path, std::string_view name);
NQ_REGISTRY_EXPORT bool DeleteKeyTree(Root root, std::string_view path);

// Test hook: a registry that refuses calls, as one that cannot be read or
// written does, without a broken file. Once set, every call above but
// RegCloseKey asks it first, with the call's name ("RegOpenKeyEx",
// "ReadString", "SetString", ...). An answer other than ERROR_SUCCESS fails
// the call before it reads or changes anything: the platform's calls return
// that status, the C++ API throws com::Error kPathFileAccess naming the call
// and the status. An empty function removes the hook. Process-wide; not for
// products.
NQ_REGISTRY_EXPORT void InjectFailure(std::function<LSTATUS(std::string_view call)> hook);

}  // namespace registry
