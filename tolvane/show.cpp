// Built only into the program: constructing it sets up the screen before main.
#include "tolvane/VO_TEXT.h"

V_TeXT show;
