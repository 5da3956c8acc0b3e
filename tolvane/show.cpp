// Built only into the program: constructing it sets up the screen before main.
// Inside the namespace it is still a variable of static storage duration,
// constructed during static initialisation like one in the global namespace.
#include "tolvane/VO_TEXT"

namespace tolvane {

V_TeXT show;

}  // namespace tolvane
