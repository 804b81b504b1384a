/*
 * Defines the slash as path separator, as character and as string.
 */
#include "platform/PathSyntax.h"

const char PathSeparator = '/';
const char* const PathSeparators = "/";
