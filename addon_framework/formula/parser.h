#ifndef TROVIX_PARSER_H
#define TROVIX_PARSER_H

// The formula evaluator: turns a formula text and a time into a number.
//
// A module of plain functions over module-wide state. The state is thread_local, so
// render threads may evaluate formulas at the same time; each add-on links this module
// statically with its symbols hidden, so each add-on has its own copy as well.

#include <cstddef>
#include <cstdint>

// Kind codes of a term (also the codes of the word table).
namespace FormulaKind {
inline constexpr int32_t Time = 0;  // time variable, before it is replaced by its value
inline constexpr int32_t Whole = 1;  // whole number (32-bit signed)
inline constexpr int32_t Real = 2;  // real or complex number
inline constexpr int32_t Close = 3;
inline constexpr int32_t Open = 4;
inline constexpr int32_t And = 5;
inline constexpr int32_t Xor = 6;
inline constexpr int32_t Or = 7;
inline constexpr int32_t Mod = 8;
inline constexpr int32_t Plus = 9;
inline constexpr int32_t Minus = 10;
inline constexpr int32_t Div = 11;
inline constexpr int32_t Power = 12;
inline constexpr int32_t Times = 13;
inline constexpr int32_t Shr = 14;
inline constexpr int32_t Shl = 15;
inline constexpr int32_t Sin = 16;
inline constexpr int32_t Zilch = 17;
inline constexpr int32_t Ln = 18;
inline constexpr int32_t Tan = 19;
inline constexpr int32_t Sqr = 20;
inline constexpr int32_t Sqrt = 21;
inline constexpr int32_t Abs = 22;
inline constexpr int32_t Arg = 23;
inline constexpr int32_t Cos = 24;
inline constexpr int32_t Skip = 25;  // word table only from here on: never stored as a kind
inline constexpr int32_t Caret = 26;
inline constexpr int32_t Imaginary = 27;
inline constexpr int32_t Euler = 28;
inline constexpr int32_t Pi = 29;
inline constexpr int32_t Number = 30;
inline constexpr int32_t End = 31;
}  // namespace FormulaKind

// One term of a formula: a value, an operator, a bracket or a function.
// Kind 1 uses only `whole`; kind 2 uses `real` and `imaginary`; other kinds none.
struct FormulaTerm {
    int32_t kind;
    double real;
    double imaginary;
    int32_t whole;
};

struct FormulaWord {
    char name[12];
    int32_t code;
};

inline constexpr int formulaListSize = 80;
inline constexpr int formulaMaxTerms = 78;
inline constexpr int formulaWordCount = 42;

// Module state.
extern thread_local constinit FormulaTerm summ[formulaListSize];  // the term list
extern thread_local constinit int terms;      // number of terms in summ
extern thread_local constinit FormulaTerm var; // the time during parse, then the result
extern thread_local constinit int lasterror;  // code of the latest failure, set on failure only
extern thread_local constinit int lastpos;    // term index of the latest failure
extern const FormulaWord table[formulaWordCount];
extern const signed char priority[16];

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
