/*
 * Defines the reading interface's virtual destructor, its only non-pure member.
 */
#include "COLreadable.h"

COLreadable::~COLreadable() = default;
