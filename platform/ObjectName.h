#pragma once
#include <string>

// Kinds of named objects the two programs share. Each kind has its own
// namespace, so a mapping and a mutex may bear the same name.
enum class NamedObjectKind { SharedMemory, Mutex, Event, Semaphore };

// The system-wide name under which a named object of this user lives.
// Names are private to the user: they carry the user id. Returns an empty
// text for a name that cannot be used (empty, too long, or holding "/").
std::string NamedObjectSystemName(NamedObjectKind kind, const std::string& name);

// True while an object of that kind and name exists for this user (a test
// and diagnostics aid; opening is always create-or-open).
bool NamedObjectExists(NamedObjectKind kind, const std::string& name);
