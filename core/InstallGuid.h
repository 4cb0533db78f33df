#pragma once
#include <QString>

// The installation identifier sent with update queries: a GUID in its
// canonical text form without braces (36 characters, upper-case hexadecimal),
// created on first use and kept as the value "g" of the settings store. An
// empty stored value counts as missing. When the store cannot be written,
// every call gives a new identifier.
QString GetInstallGuid();
