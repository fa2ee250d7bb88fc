#pragma once
// Command-line arguments that name files, made absolute against the folder
// the program was started in: the playlist keeps them, and a later session
// or the running instance works in a folder of its own.

#include "platform/mfc/Afx.h"

#include <string>
#include <vector>

// Plain arguments and the files of "-append=", "-replace=" and "-execute="
// (given in one argument or in the next); absolute paths, URLs and CD
// tracks stay as they are, and so does everything without a folder.
void MakeFileArgumentsAbsolute(std::vector<CString>& arguments, const std::string& folder);
