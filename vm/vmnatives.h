// The machine's own table of native functions, registered by start-up.
#pragma once

void cv_vmRegisterNatives();
