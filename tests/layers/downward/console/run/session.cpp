// A run standing on the machine and the OS layer: allowed.
#include "console/os/exitcodes.h"
#include "console/pc/machine.h"
