// The text-mode viewer.
#pragma once

// Shows the selected picture on the 80x25 text screen until Esc or Enter, then
// puts the menu screen back. Ends the program when the file cannot be opened.
int viewtext();
