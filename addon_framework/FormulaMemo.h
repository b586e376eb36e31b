#ifndef TROVIX_FORMULA_MEMO_H
#define TROVIX_FORMULA_MEMO_H

// parse(text, time), remembered per thread: a frame asks every pixel for the same
// formulas at the same time, so each is evaluated once per frame instead of once per
// pixel. A formula's value depends only on its text and the time, so the answer is
// always the one parse gives.
double memoizedParse(const char* text, double time);

#endif
