#ifndef TROVIX_FORMULA_ADVICE_H
#define TROVIX_FORMULA_ADVICE_H

#include <string>
#include <vector>

// Advice on the common mistakes in formulas, for the one line that reports a formula.
// The evaluator is only asked; what it makes of a formula does not change.

// How to write a rejected formula instead, for the evaluator's error code (lasterror);
// "" when there is no advice. "here ^ after x is XOR: write x**2", "a sign must stand
// right before a digit: write 0-x", "the ( at character 4 is never closed".
std::string formulaAdvice(const std::string& text, int error);

// Formulas that are accepted but most likely do not mean what they say: a division of
// whole numbers that drops the fraction ("1/2" gives 0: write 1.0/2), a ^ between whole
// numbers (XOR, not a power). One line each.
std::vector<std::string> formulaWarnings(const std::string& text);

#endif
