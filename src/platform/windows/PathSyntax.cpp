#include "platform/PathSyntax.h"

const char PathSeparator = '\\';
const char* const PathSeparators = "\\/:"; // a drive's colon ends a part too
