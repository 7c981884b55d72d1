// The service table that upper layers fill when they start.

#include "vm/hooks.h"

CvHooks cv_hooks{};
