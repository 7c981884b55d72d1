// Exact substring search over counted byte strings, shared by AT, the "$" operator and
// the macro compiler's constant folding of "$".
#pragma once

#include <cstdint>

// Position (from 1) of the first occurrence of sub in text; 0 when sub is empty, longer
// than text, or absent. Byte-exact: no case folding, no EXACT setting, NULs are bytes.
uint32_t cv_strAt(const char* sub, uint32_t subLength, const char* text, uint32_t textLength);
