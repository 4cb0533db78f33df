#pragma once
#include <string>

// Kinds of named objects the two programs share. Each kind has its own
// namespace, so a mapping and a mutex may bear the same name.
enum class NamedObjectKind { SharedMemory, Mutex, Event, Semaphore };

// The system-wide name under which a named object of this user lives.
// Names are private to the user: they carry the user id, and the part of the
// run when one was chosen (below). Returns an empty text for a name that
// cannot be used (empty, too long, or holding "/").
std::string NamedObjectSystemName(NamedObjectKind kind, const std::string& name);

// The variable through which a child learns the run part of its parent's
// names; ChildProcess hands it to every child, as the namespace is inherited.
inline constexpr const char* kNamedObjectRunVariable = "QUILLEX_IPC_RUN";

// Gives this process's names a part of their own, chosen at random ("r" and
// 16 hexadecimal digits), so that another user cannot make them before this
// run does. Chosen once per process; later calls keep it. Call it before any
// named object is opened.
std::string ChooseNamedObjectRun();
// The run part of this process's names: the one chosen, else the one handed
// down in kNamedObjectRunVariable; empty when there is none.
std::string NamedObjectRun();
// True for the file name (in the shared-memory folder, without "/") of an
// object of this user and namespace that belongs to another run: one with
// another run part, or with none while this process has one.
bool IsOtherRunObjectName(const std::string& fileName);

// Where an object of that kind and name lives in the file system, for telling
// the user about it; empty for a name that cannot be used.
std::string NamedObjectPath(NamedObjectKind kind, const std::string& name);
// True when an object of that kind and name exists but is another user's:
// opening it is refused.
bool NamedObjectOfAnotherUser(NamedObjectKind kind, const std::string& name);

// True while an object of that kind and name exists for this user (a test
// and diagnostics aid; opening is always create-or-open).
bool NamedObjectExists(NamedObjectKind kind, const std::string& name);
