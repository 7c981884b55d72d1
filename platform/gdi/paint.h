// Inks from a DC's selected objects, and the raster a DC draws through.
#pragma once

#include <optional>

#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"

// The ink of a brush on dc with the ROP3 byte rop (pattern origin at the DC's brush
// origin); a null brush gives a "none" ink. brush may be a system colour index + 1.
CvInk cv_brushInk(CvDC* dc, HBRUSH brush, uint8_t rop);
// The selected pen's ink with the DC's mix mode.
CvInk cv_penInk(CvDC* dc);
// The pen's style (PS_*) and width in device pixels (1 for cosmetic pens).
int cv_penStyle(CvDC* dc);
int cv_penWidth(CvDC* dc);
// A raster over dc's surface and clip; empty when the DC draws nothing.
std::optional<CvRaster> cv_dcRaster(CvDC* dc);
// The brush behind FillRect's argument: a handle, or a system colour index + 1.
HBRUSH cv_brushArg(HBRUSH brush);
