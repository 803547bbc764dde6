#pragma once

#include <com/Variant.h>

namespace suite::detail {

com::ObjectPtr NewFormTranslator();

}  // namespace suite::detail
