#pragma once
// Which application the desktop opens a MIME type with by default, read as
// desktops read it: the "mimeapps.list" files of the user's configuration
// folder, the system's configuration folders, the user's data folder and the
// system's data folders (their "applications"), in that order, each first in
// the form of the current desktop ("<desktop>-mimeapps.list"). The first
// list whose "Default Applications" name an installed application for the
// type decides.

#include <string>

// The desktop id ("quorix.desktop"); empty when no list names an installed one.
std::string DesktopDefaultApplication(const std::string& mimeType);
