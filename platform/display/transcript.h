// The transcript of what the user saw (CV_UI_TRANSCRIPT), one line per box, dialog,
// window or script event, fields separated by a tab:
//     kind  caption  text  style as 0x<hex>  start value  answer
// Tabs, line ends and backslashes inside a field are written as \t, \n, \r and \\.
#pragma once

#include <string>

#include "platform/win/types.h"

std::string cv_transcriptField(const std::string& text);
std::string cv_transcriptHex(uint32_t value);
// Appends a line; with toErrorOutput also writes it to the error output (what a box
// nobody answered did).
void cv_transcriptWrite(const std::string& line, bool toErrorOutput);
// kind, caption, text, style, start, answer as one line.
void cv_transcriptRecord(const std::string& kind, const std::string& caption, const std::string& text,
                         uint32_t style, const std::string& start, const std::string& answer, bool toErrorOutput);
