// The built-in printer ("Corvina Printer"): its DC draws into a page surface, and each
// finished page is written as a PNG into the job folder.
#pragma once

#include "platform/gdi/gdi.h"

struct CvDC;

// The name the profile's [Devices] section and the print dialog give the printer.
constexpr const char* kCvPrinterName = "Corvina Printer";

// True when driver/device name the built-in printer (device "Corvina Printer" in any case,
// with any driver, or the driver "WINSPOOL" without a device).
bool cv_printIsPrinter(const char* driver, const char* device);
// A printer DC set up from a DEVMODEA record (paper size, orientation, copies; null: A4
// portrait); 0 when it cannot be made.
HDC cv_printCreateDC(const void* devmode);
void cv_printDestroy(CvDC* dc);
