#ifndef TROVIX_FORMULA_MEMO_H
#define TROVIX_FORMULA_MEMO_H

#include <cstdint>

class BMessage;

// The value of the formula in the string field `name` of `message` at `time`, remembered
// per thread: a frame asks every pixel for the same fields at the same time, so each
// formula is evaluated once per frame and thread instead of once per pixel.
//
// A remembered value is keyed by the message's fields stamp (which changes whenever a
// field may have changed, and is never shared by two messages), the field name and the
// bits of the time. A formula's value depends only on its text and the time, so the
// answer is always the one parse gives for the field's text; 0 when the field is missing.
double memoizedField(const BMessage& message, const char* name, double time);

#endif
