#pragma once
// "file:" URIs, as file managers copy files and other players write playlist
// entries: file:///home/me/Chlo%C3%A9.ogg, file://localhost/home/me/a.ogg, or
// file:/home/me/a.ogg. Each names the local file at its percent-decoded path.

#include "platform/mfc/Afx.h"

// Whether the text begins with "file:", in any case.
bool IsFileUri(const CString& text);
// The path of the local file the URI names. False when it names none: a
// file on another computer, or a text that is no valid file URI; then why,
// when given, says which for the user.
bool LocalPathOfFileUri(const CString& uri, CString& path, CString* why = nullptr);
