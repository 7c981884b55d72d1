// Colour strings and attributes.
//
// Attribute bits: 0-2 foreground colour (1 blue, 2 green, 4 red), 3 bright foreground,
// 4-6 background colour, 7 blink (shown as a bright background), 11 underline marker of
// the foreground, 15 underline marker of the background. Cells keep the low 8 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/memory.h"

constexpr uint32_t CV_ATTR_BRIGHT = 0x08;
constexpr uint32_t CV_ATTR_BLINK = 0x80;
constexpr uint32_t CV_ATTR_UNDERLINE_FG = 0x0800;
constexpr uint32_t CV_ATTR_UNDERLINE_BG = 0x8000;

// The colour table: one attribute per entry of the colour string, at least 5 entries.
using CvColorTable = std::vector<uint32_t, CvXAllocator<uint32_t>>;

// The start table: white on black, black on white, black on black twice, white on black.
void cv_colorReset(CvColorTable& table);
// Applies a colour string to the table: specifications separated by ",", each a
// foreground and an optional background after "/"; an empty one keeps its entry; more
// than the table holds grow it; "" resets the five start entries; after one to three
// specifications entry 4 copies entry 1.
void cv_colorParse(CvColorTable& table, std::string_view text);
// The table as a colour string, whole entries only, at most limit characters.
std::string cv_colorFormat(const CvColorTable& table, size_t limit);
// Attribute of the first specification of the text (letters, "+", "*", "/" only).
uint32_t cv_colorToN(std::string_view text);

// The SGR sequence that selects the attribute's colours on a terminal, always explicit:
// "\e[0;3x;4xm" with bright foregrounds as 9x and blink backgrounds as 10x, or (the
// Linux console) as "1;3x" and "5;4x". Returns the length written into out (at most 16).
size_t cv_colorSgr(uint8_t attr, bool linuxConsole, char* out);
