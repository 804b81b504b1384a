#pragma once
// The system's path syntax, for the code that takes paths apart as text.

// The separator the system writes between folders.
extern const char PathSeparator;
// Every character that ends a folder's part of a path.
extern const char* const PathSeparators;
