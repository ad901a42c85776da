// Resource numbers shared by the program's resource script and the window that loads them.
#pragma once

#define TESSARY_ICON 1
