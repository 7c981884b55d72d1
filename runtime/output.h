// Plain output functions of programs: QOUT, QQOUT, OUTSTD and OUTERR.
#pragma once

void cv_runtimeOutRegister();
