// The machine reaching up into a run: refused.
#include "console/run/session.h"
