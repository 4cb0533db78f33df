#pragma once
#include <string>

// Where the worker writes the log of one conversion and the window program
// finds it again. Both programs use these functions alone, so that they agree.

// The log folder: "Ravix Video Converter/Log" in the per-user
// application-data folder (UserDataDir). Not created here.
std::string LogFolder();

// The log file's name for a source path: the path with every "/" replaced by
// "-", followed by ".txt" ("/home/u/clip.avi" gives "-home-u-clip.avi.txt").
// A name longer than a file name may be (255 bytes) is shortened: its first
// bytes (as many as fit, never cutting a UTF-8 character), then "~" and the
// 16 lower-case hexadecimal digits of the 64-bit FNV-1a hash of the whole
// long name (with its ".txt"), then ".txt".
//
// A source that holds "-" or ":" could share that name with another source
// ("/x/a-b/c.mp4" and "/x/a/b-c.mp4" both give "-x-a-b-c.mp4.txt"). Its name
// is the path with every "/" and ":" replaced by "-" (its first bytes when
// too long, as above), then "--" and the 16 hexadecimal digits of the FNV-1a
// hash of the source path itself, then ".txt"
// ("/x/a-b/c.mp4" gives "-x-a-b-c.mp4--<16 digits>.txt"). A name of the
// first kind holds "--" only where its source holds "//", which a clean path
// never does, so a clean source never gets a name of the other kind.
//
// Different sources get different names, and the same source always gets
// the same name.
std::string LogFileName(const std::string& sourcePath);

// LogFolder() + "/" + LogFileName(sourcePath).
std::string LogFilePath(const std::string& sourcePath);
