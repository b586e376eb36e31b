#ifndef TROVIX_PARSER_H
#define TROVIX_PARSER_H

// The formula evaluator: turns a formula text and a time into a number.
//
// A module of plain functions over module-wide state. The state is thread_local, so
// render threads may evaluate formulas at the same time; each add-on links this module
// statically with its symbols hidden, so each add-on has its own copy as well.
//
// The state has two names for each object: the module's own (summ, terms, var,
// lasterror, lastpos, table, priority), and in namespace trovix_formula names that say
// what it holds. Within one function, use one name or the other for an object: the
// compiler is not told that they are the same. A text evaluated many times is better
// compiled once (CompiledFormula.h), which gives the same values.

#include "FormulaTerm.h"

#include <cstddef>
#include <cstdint>

// Module state, by the module's names.
extern thread_local constinit FormulaTerm summ[formulaListSize];  // the term list
extern thread_local constinit int terms;      // number of terms in summ
extern thread_local constinit FormulaTerm var; // the time during parse, then the result
extern thread_local constinit int lasterror;  // code of the latest failure, set on failure only
extern thread_local constinit int lastpos;    // term index of the latest failure

namespace trovix_formula {
extern thread_local constinit FormulaTerm termList[formulaListSize]; // summ
extern thread_local constinit int termCount;                         // terms
extern thread_local constinit FormulaTerm timeThenResult;            // var
extern thread_local constinit int lastError;                         // lasterror
extern thread_local constinit int lastErrorTerm;                     // lastpos
extern const FormulaWord wordTable[formulaWordCount];
extern const signed char operatorPriority[16];
} // namespace trovix_formula

inline constexpr const FormulaWord (&table)[formulaWordCount] = trovix_formula::wordTable;
inline constexpr const signed char (&priority)[16] = trovix_formula::operatorPriority;

// Evaluates text at the given time. Returns 0.0 on failure (see lasterror, lastpos).
// A null text is rejected like an empty formula (error 9).
double parse(const char* text, double time);

// Lexes, resolves brackets and reduces text into var. Returns 1 on success, 0 on failure.
int parse_string(const char* text);

// Reads one number at *position into term and moves *position past it.
// On failure sets lasterror to 2 and leaves both unchanged.
int read_value(const char** position, FormulaTerm* term);

// Reduces list[first..last] (both included) to one value in out. Rewrites the range.
int solve_sum(int first, int last, FormulaTerm* list, FormulaTerm* out);

int operate(FormulaTerm left, FormulaTerm op, FormulaTerm right, FormulaTerm* out);
int operate_long(int32_t a, int op, int32_t b, int32_t* out);
int operate_float(double a, int op, double b, double* out);
int operate_cmplx(double a, double b, int op, double c, double d, double* real, double* imaginary);
int function(FormulaTerm arg, FormulaTerm fn, FormulaTerm* out);

// Writes a text form of list[first..last] into buffer. Never writes more than size
// bytes; the text is cut short if needed and always zero-terminated (if size > 0).
void print_sum(char* buffer, size_t size, int first, int last, FormulaTerm* list);

// The meaning of a lasterror code in plain words.
const char* formula_error_text(int code);

#endif
