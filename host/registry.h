// The explicit start-up order of the run-time's modules: every layer's native tables
// and language-written modules, registered after the application's own module.
#pragma once

void cv_hostRegisterRuntime();
