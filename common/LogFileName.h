#pragma once
#include <string>

// Where the worker writes the log of one conversion and the window program
// finds it again. Both programs use these functions alone, so that they agree.

// The log folder: "Ravix Video Converter/Log" in the per-user
// application-data folder (UserDataDir). Not created here.
std::string LogFolder();

// The log file's name for a source path: the path with every "/" and ":"
// replaced by "-", followed by ".txt" ("/home/u/clip.avi" gives
// "-home-u-clip.avi.txt").
//
// A name longer than a file name may be (255 bytes) is shortened: its first
// bytes (as many as fit, never cutting a UTF-8 character), then "~" and the
// 16 lower-case hexadecimal digits of the 64-bit FNV-1a hash of the whole
// long name (with its ".txt"), then ".txt". Different long sources keep
// different names, and the same source always gives the same name.
std::string LogFileName(const std::string& sourcePath);

// LogFolder() + "/" + LogFileName(sourcePath).
std::string LogFilePath(const std::string& sourcePath);
