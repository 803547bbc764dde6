#pragma once
// Interfaces of the tests' in-process server. Declared without any export
// attribute, as a deliverable's interfaces are: the cast from the server's
// objects must work across the library boundary all the same.

#include <com/Variant.h>

#include <string>

namespace comtest {

inline constexpr const char* kGreeterProgId = "NqTest.Greeter";
inline constexpr const char* kGreeterClsid = "{6B1D0F3A-2C4E-4F11-9A7B-1E2D3C4B5A60}";
inline constexpr const char* kCounterProgId = "NqTest.Counter";
inline constexpr const char* kCounterClsid = "{6B1D0F3A-2C4E-4F11-9A7B-1E2D3C4B5A61}";

class IGreeter : public virtual com::Object {
public:
    virtual std::string Greet(const std::string& name) = 0;
};

class ICounter : public virtual com::Object {
public:
    virtual long Next() = 0;
};

}  // namespace comtest
