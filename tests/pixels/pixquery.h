// The pixel queries of the GUI tests, over PNG files (snapshots, printed pages):
//   FILE.png at X,Y              the colour there, "#RRGGBB"
//   FILE.png bbox COLOUR         the bounding box of that colour, "L,T,R,B" (right and
//                                bottom outside), "none" when absent
//   FILE.png bbox-not COLOUR     the same for every pixel not of that colour (what is not
//                                background)
//   FILE.png count COLOUR        how many pixels have it
//   FILE.png count-not COLOUR    how many do not
//   FILE.png size                "WxH"
//   FILE.png diff OTHER.png      how many pixels differ ("size WxH != WxH" when the sizes do)
// COLOUR is #RRGGBB or 0xRRGGBB. A check file holds lines "FILE.png ARGS => EXPECTED"
// (files relative to the check file's folder, or to the folder given); "#" starts a
// comment line.
#pragma once

#include <string>
#include <vector>

// Runs one query (args after the file name); false with the reason in out when it cannot.
bool cv_pixQuery(const std::string& file, const std::vector<std::string>& args, std::string& out);
// Runs a check file; returns the number of failed lines (messages in report, one a line,
// "FILE:LINE: ..."); -1 when the file cannot be read.
int cv_pixCheck(const std::string& checkFile, const std::string& folder, std::string& report);
