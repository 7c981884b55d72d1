// The console's character set, code page 437, and UTF-8.
//
// Cells hold CP437 bytes. A terminal whose locale speaks UTF-8 is sent each byte's
// Unicode character; bytes 1-31 and 127 are shown as the glyphs the console shows for
// them, byte 0 as a blank.
#pragma once

#include <cstddef>
#include <cstdint>

// Unicode code point shown for the CP437 byte (0 shows as a blank).
char32_t cv_cp437ToUnicode(uint8_t byte);
// Appends the UTF-8 form of the byte's character to out (1 to 3 bytes); returns the count.
size_t cv_cp437Utf8(uint8_t byte, char* out);
// The CP437 byte of a typed character: ASCII as itself, the characters of bytes 128-255
// as their byte; -1 for anything else (the glyphs of the control bytes included).
int cv_cp437FromUnicode(char32_t code);
