#pragma once
#include <string>

// The per-user application-data folder, the same in both programs: the XDG
// data home, $XDG_DATA_HOME when it is set to an absolute path, else
// $HOME/.local/share (the home folder from the user database when HOME is
// not set). Without a trailing "/". Created (mode 0700) when missing; empty
// only when no home folder can be found.
std::string UserDataDir();
