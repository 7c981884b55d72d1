// The text drivers SDF and DELIM (rdd/textdrv.cpp).
#pragma once

#include "rdd/rdd.h"

// DELIM areas: the delimiter of character fields (its first character), or "BLANK"
// for fields separated by one blank without delimiters. Other areas: nothing.
void cv_textSetDelimiter(CvArea* area, const char* delimiter);
