// Built only into the program: constructing it sets up the screen before main.
#include "tolvane/VO_TEXT"

V_TeXT show;
