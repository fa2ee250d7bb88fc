#pragma once
// Values of freedesktop desktop entries, escaped as the entry format wants.

#include <string>

// A value: backslashes and line breaks escaped.
std::string DesktopEntryValue(const std::string& text);
// One quoted argument of the Exec key, taken literally by the launcher.
std::string DesktopExecArgument(const std::string& argument);
