/*
 * Raises the list template's errors, sparing its header the exception class.
 */
#include "core/ZuList.h"

#include "core/ZuException.h"

void ZuListIndexOutOfRange() { ZuRaise(ZuException::Failure, "Index out of range."); }

void ZuListOutOfMemory() { ZuRaiseOutOfMemory(); }
