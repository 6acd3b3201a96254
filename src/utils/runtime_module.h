#pragma once

#include <QString>

// Some libraries are needed late or seldom (the call transport with gRPC and OpenSSL, the
// spreadsheet writer), so they live in modules of ours that are loaded when first needed instead
// of before the first window. A module lies beside the library that holds this code; it stays
// loaded for the rest of the process.

// Loads the module `file` and calls its entry point `entry` (a function without arguments returning
// a pointer); null with the reason in *error when either fails. Blocks for the load: not for the GUI
// thread. Each caller keeps the result (the module is loaded once per process by the loader itself).
void *loadRuntimeModule(const char *file, const char *entry, QString *error);
