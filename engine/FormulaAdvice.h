#ifndef TROVIX_FORMULA_ADVICE_H
#define TROVIX_FORMULA_ADVICE_H

#include <string>
#include <vector>

class FormulaContext;

// Advice on the common mistakes in formulas, for the one line that reports a formula.
// The evaluator is only asked; what it makes of a formula does not change.

// Why the evaluator rejects a formula whatever the time, where in the text, and how to
// write it instead where the mistake is a common one; "" when it accepts it. "operator
// not allowed here / values side by side (at character 2, "^"); here ^ after x is XOR:
// write x**2", "a number was expected (at character 1, "floor"); ...".
// With a context (the formula of an event of a document), its words are known too, and
// an unknown track is named with the tracks there are.
std::string formulaRejection(const std::string& text, const FormulaContext* context = nullptr);

// Formulas that are accepted but most likely do not mean what they say: a division of
// whole numbers that drops the fraction ("1/2" gives 0: write 1.0/2), a ^ between whole
// numbers (XOR, not a power). One line each.
std::vector<std::string> formulaWarnings(const std::string& text, const FormulaContext* context = nullptr);

#endif
