// A program reaching past the console's own headers: refused.
#include "console/pc/machine.h"
