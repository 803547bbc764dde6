#pragma once
// The console's public class, as the library's class factory makes it.

#include <com/Variant.h>

namespace console {

com::ObjectPtr NewTask();

}  // namespace console
