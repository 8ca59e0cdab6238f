#pragma once
// Raw data compiled into the program (pictures and the like), found by resource name.

#include <cstdint>
#include <span>

#include "platform/base/Strings.h"

// The bytes of the resource named exactly 'name'; empty when the program has none of that name.
std::span<const uint8_t> ProgramResource(StringView name);
