/*
 * Gives the root class its virtual destructor's one out-of-line definition.
 */
#include "core/ZuObject.h"

ZuObject::~ZuObject() = default;
