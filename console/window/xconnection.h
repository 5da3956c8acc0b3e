// The window's connection to an X display server going away (the server
// stopped, the user logged out). Xlib's own answer is to end the program at
// once, and SDL tearing the window down on the way out would then wait forever
// for a server that is gone.
#pragma once

namespace con {

// Takes over Xlib's fatal connection error when SDL talks to X: the program
// ends as a hangup ends it, as the terminal display does when its terminal
// goes away. Does nothing on other video drivers.
void watch_x_connection();
// Whether the connection was lost: nothing may be asked of the server then.
bool x_connection_lost();

}  // namespace con
