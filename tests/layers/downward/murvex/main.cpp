// A program using the console's own headers: allowed.
#include "console/console.h"
#include "console/pc/screen.h"
