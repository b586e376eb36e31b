/*
 * Evaluates a formula in stages over one flat list of terms: the text is lexed into it, time terms
 * are replaced by their value, brackets are collapsed in place and the rest is reduced to a single
 * term. The state belongs to each thread, so threads do not disturb one another, but a new
 * evaluation overwrites what the last one on its thread left. A success does not reset the error
 * code, so a caller that tells failure by it must clear it first.
 */
#include "parser.h"

#include "FormulaCore.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace K = FormulaKind;

// The state, defined under the module's names. The names of namespace trovix_formula
// are the same objects (aliases of the same symbols); this file uses those alone.
thread_local constinit FormulaTerm summ[formulaListSize] = {};
thread_local constinit int terms = 0;
// Holds the time going into an evaluation and, after a success, the result.
thread_local constinit FormulaTerm var = {K::Real, 1.0, 0.0, 0};
thread_local constinit int lasterror = 0;
// An index into the term list, not into the text.
thread_local constinit int lastpos = -1;

namespace trovix_formula {
// The alias strings are the plain variable names because variables at global scope are not
// mangled; renaming one above means changing its string here.
extern thread_local constinit FormulaTerm termList[formulaListSize] __attribute__((alias("summ")));
extern thread_local constinit int termCount __attribute__((alias("terms")));
extern thread_local constinit FormulaTerm timeThenResult __attribute__((alias("var")));
extern thread_local constinit int lastError __attribute__((alias("lasterror")));
extern thread_local constinit int lastErrorTerm __attribute__((alias("lastpos")));
} // namespace trovix_formula

namespace {

using namespace trovix_formula;

bool storeTerm(FormulaTerm* list, int* count, FormulaTerm term)
{
    // Implied multiplications count too: 2X takes three of the 78 places.
    if (*count >= formulaMaxTerms) {
        lastError = 4;
        return false;
    }
    list[(*count)++] = term;
    return true;
}

// Lexes text into list; returns false on failure. Keeps the count in *count.
bool lex(const char* text, FormulaTerm* list, int* count)
{
    // Starting as after an opening bracket makes a leading sign part of its number and puts no
    // multiplication before the first term.
    int32_t previous = K::Open;
    const char* p = text;
    while (*p != '\0') {
        int length = 0;
        const int entry = findWord(p, &length);
        const int32_t code = wordTable[entry].code;

        // Kinds up to Close end an operand, so a value or bracket that follows gets an implied
        // multiplication: 2X becomes 2 * X. Functions are not in the set, so a value before Sin
        // needs a written operator.
        if (previous <= K::Close &&
            (code == K::Time || code == K::Open || code == K::Imaginary || code == K::Euler ||
             code == K::Pi || code == K::Number)) {
            if (!storeTerm(list, count, kindTerm(K::Times)))
                return false;
        }

        FormulaTerm term;
        switch (code) {
        case K::Skip:
            // The previous kind is kept, so blanks do not separate operands: "2 3" is still 2 * 3.
            p += length;
            continue;
        case K::End:
            return true;
        case K::Plus:
        case K::Minus:
            // After an operand the sign is an operator, elsewhere it belongs to the number: 3-2
            // has three terms, and -2**2 is 4 because the literal is -2.
            if (previous <= K::Close) {
                term = kindTerm(code);
                p += length;
                break;
            }
            [[fallthrough]];  // a sign: it belongs to the number
        case K::Number:
            if (!read_value(&p, &term)) {
                lastErrorTerm = *count;
                return false;
            }
            break;
        case K::Caret:
            // Decided by the kind of the term just before: 2.0^3 is a power, but 2^3 is 2 xor 3 =
            // 1. After X or a closing bracket it is Xor too, which fails on reals with error 6.
            term = kindTerm(previous == K::Real ? K::Power : K::Xor);
            p += length;
            break;
        case K::Imaginary:
            term = complexTerm(0.0, 1.0);
            p += length;
            break;
        case K::Euler:
            term = complexTerm(2.718281828459045, 0.0);
            p += length;
            break;
        case K::Pi:
            term = complexTerm(3.141592653589793, 0.0);
            p += length;
            break;
        default:
            term = kindTerm(code);
            p += length;
            break;
        }
        if (!storeTerm(list, count, term))
            return false;
        // The kind of the stored term, not the word's code: pi counts as Real from here on, which
        // the tests on the previous kind rely on.
        previous = term.kind;
    }
    return true;
}

bool fail(int error, int at, int* position)
{
    lastError = error;
    *position = at;
    return false;
}

int reduce(int first, int last, FormulaTerm* list, FormulaTerm* out, int* position);

// Resolves brackets innermost-first: always the first closing bracket with the opening
// bracket nearest before it, rescanning from the start after each one.
bool solve_brackets(FormulaTerm* list, int* count, int* position)
{
    for (;;) {
        int open = -1;
        int close = -1;
        // Each opening bracket replaces the one before, so at the first closing bracket this is
        // its partner. In 2*(3+(4-1)) the first pass finds 5 and 9, stores 3 at 5 and shortens the
        // list from 11 terms to 7.
        for (int i = 0; i < *count; ++i) {
            if (list[i].kind == K::Open) {
                open = i;
            } else if (list[i].kind == K::Close) {
                close = i;
                break;
            }
        }
        if (close < 0)
            return open < 0 || fail(5, open, position);
        if (open < 0)
            return fail(5, close, position);

        FormulaTerm inner;
        // Empty brackets give a range whose end lies before its start, which reduce refuses with
        // error 9. It moves terms only inside its range, so close is still the right index
        // afterwards.
        if (!reduce(open + 1, close - 1, list, &inner, position))
            return false;
        list[open] = inner;
        std::memmove(&list[open + 1], &list[close + 1],
                     static_cast<size_t>(*count - close - 1) * sizeof(FormulaTerm));
        *count -= close - open;
    }
}

// parse_string with the time given. The module state is thread_local, and every access
// to it may cost a call in a shared object, so the phases work on a local pointer to
// the list and a local failure position, written back once.
bool evaluate(const char* text, const FormulaTerm& time, FormulaTerm* result)
{
    FormulaTerm* list = termList;
    int count = 0;
    int position = 0;
    // A null text acts like an empty one: no terms, then error 9 at position 0.
    bool ok = text != nullptr ? lex(text, list, &count) : true;
    if (ok) {
        // This must come before reducing, which accepts only Whole and Real as values.
        for (int i = 0; i < count; ++i) {
            if (list[i].kind == K::Time)
                list[i] = time;
        }
        ok = solve_brackets(list, &count, &position) && reduce(0, count - 1, list, result, &position);
        if (!ok)
            lastErrorTerm = position;
    }
    // Set on failure as well. The last reduce does not shorten the count, so 1+Sin X leaves 4.
    termCount = count;
    return ok;
}

int reduce(int first, int last, FormulaTerm* list, FormulaTerm* out, int* position)
{
    // Functions go first, so they bind tighter than any operator: Sin X**2 squares the sine. The
    // argument must already be a value, so Sin Cos X fails and needs brackets.
    for (int cur = first; cur < last; ++cur) {
        if (!isFunction(list[cur].kind))
            continue;
        if (!isValue(list[cur + 1].kind))
            return fail(9, cur + 1, position);
        *position = cur;
        FormulaTerm result;
        if (!function(list[cur + 1], list[cur], &result))
            return 0;
        list[cur] = result;
        std::memmove(&list[cur + 1], &list[cur + 2], static_cast<size_t>(last - cur - 1) * sizeof(FormulaTerm));
        --last;
    }

    if (first > last || !isValue(list[first].kind))
        return fail(9, first, position);
    if (first == last) {
        *out = list[first];
        return 1;
    }

    *position = first + 1;
    if ((last - first) % 2 != 0)
        return fail(6, first + 1, position);
    // The whole range is checked to alternate between values and operators before any operator is
    // applied; the loop below can then use the kinds as priority indices.
    for (int i = first + 1; i <= last; i += 2) {
        if (!isOperator(list[i].kind))
            return fail(6, first + 1, position);
        if (!isValue(list[i + 1].kind))
            return fail(9, i + 1, position);
    }

    // Only the first two operators are compared. When they bind equally or the first
    // binds tighter, the first is applied and the rest reduced the same way; this loop
    // stands for that tail call.
    for (;;) {
        if (last - first == 2)
            return operate(list[first], list[first + 1], list[last], out);
        // The whole remainder becomes the right operand. In 2+3*4 it is 12, giving 14; in 8/2*4 it
        // is 8, giving 1, as Times binds tighter than Div.
        if (operatorPriority[list[first + 3].kind] > operatorPriority[list[first + 1].kind]) {
            FormulaTerm right;
            if (!reduce(first + 2, last, list, &right, position))
                return 0;
            return operate(list[first], list[first + 1], right, out);
        }
        FormulaTerm left;
        if (!operate(list[first], list[first + 1], list[first + 2], &left))
            return 0;
        // The result replaces the right operand and the range starts there, so nothing is shifted:
        // 8-3-2 becomes 5-2, then 3.
        list[first + 2] = left;
        first += 2;
        if (first == last) {
            *out = list[first];
            return 1;
        }
        *position = first + 1;
    }
}

// Success (0) or the failure's code, kept in lasterror.
int succeeded(int error)
{
    // The arithmetic answers 0 for success, the module's functions answer 1; the meaning is turned
    // round here.
    if (error == 0)
        return 1;
    lastError = error;
    return 0;
}

}  // namespace

// On failure neither the position nor the term is changed.
int read_value(const char** position, FormulaTerm* term)
{
    int used = 0;
    if (!readNumber(*position, term, &used)) {
        lastError = 2;
        return 0;
    }
    *position += used;
    return 1;
}

// Takes the time from var and puts the result back there, so calls build on each other: with var
// at 1, "X+1" gives 2, then 3. A failure leaves var as it was.
int parse_string(const char* text)
{
    FormulaTerm result;
    if (!evaluate(text, timeThenResult, &result))
        return 0;
    timeThenResult = result;
    return 1;
}

// A failure returns 0.0, just as a formula worth 0 does, and leaves the time in var. For a complex
// result only the real part is returned; var keeps both parts.
double parse(const char* text, double time)
{
    const FormulaTerm timeTerm = complexTerm(time, 0.0);
    timeThenResult = timeTerm;
    FormulaTerm result;
    if (!evaluate(text, timeTerm, &result))
        return 0.0;
    timeThenResult = result;
    return termValue(result);
}

int solve_sum(int first, int last, FormulaTerm* list, FormulaTerm* out)
{
    // Starts from the present value because reduce does not set a position when the range is a
    // single value.
    int position = lastErrorTerm;
    const int ok = reduce(first, last, list, out, &position);
    lastErrorTerm = position;
    return ok;
}

// Two whole operands give a whole result: 7/2 is 3, while 7.0/2 is 3.5.
int operate(FormulaTerm left, FormulaTerm op, FormulaTerm right, FormulaTerm* out)
{
    return succeeded(operateTerms(left, op.kind, right, out));
}

int operate_long(int32_t a, int op, int32_t b, int32_t* out)
{
    return succeeded(operateWhole(a, op, b, out));
}

// Takes only + - * and /; a power of reals goes through the complex operators.
int operate_float(double a, int op, double b, double* out)
{
    return succeeded(operateReal(a, op, b, out));
}

int operate_cmplx(double a, double b, int op, double c, double d, double* real, double* imaginary)
{
    return succeeded(operateComplex(a, b, op, c, d, real, imaginary));
}

// The result is Real even for a whole argument, so Abs(5) MOD 3 fails with error 6.
int function(FormulaTerm arg, FormulaTerm fn, FormulaTerm* out)
{
    return succeeded(applyFunction(arg, fn.kind, out));
}

void print_sum(char* buffer, size_t size, int first, int last, FormulaTerm* list)
{
    if (buffer == nullptr || size == 0)
        return;
    buffer[0] = '\0';
    size_t used = 0;
    for (int i = first; i <= last && used + 1 < size; ++i) {
        const FormulaTerm& term = list[i];
        char* at = buffer + used;
        const size_t room = size - used;
        int n = 0;
        if (term.kind == K::Whole) {
            n = std::snprintf(at, room, "%li ", static_cast<long>(term.whole));
        } else if (term.kind == K::Real) {
            // An imaginary part this small is left out as rounding residue, so a zero prints as a
            // plain 0.
            if (std::fabs(term.imaginary) <= 1e-15)
                n = std::snprintf(at, room, "%g ", term.real);
            else if (std::fabs(term.real) <= 1e-15)
                n = std::snprintf(at, room, "%gi ", term.imaginary);
            else
                n = std::snprintf(at, room, "(%g%+gi) ", term.real, term.imaginary);
        } else {
            // Kinds outside the table (never made by the lexer) print as "???".
            const int entry = term.kind >= 0 && term.kind < formulaWordCount ? term.kind : 2;
            n = std::snprintf(at, room, "%s ", wordTable[entry].name);
        }
        if (n < 0)
            break;
        // snprintf returns the length it wanted to write. When the text was cut, used becomes size
        // - 1, which ends the loop.
        used += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1;
    }
}

const char* formula_error_text(int code)
{
    switch (code) {
    case 0:
        return "no error";
    case 2:
        return "a number was expected";
    case 4:
        // The number repeats formulaMaxTerms and has to change with it.
        return "formula too long (more than 78 terms)";
    case 5:
        return "brackets do not match";
    case 6:
        return "operator not allowed here / values side by side";
    case 7:
        return "division by zero";
    case 9:
        return "a value was expected";
    case 10:
        return "unknown function";
    case 11:
        return "a comma outside the values of a function";
    case 12:
        return "a function of several values needs them in brackets";
    case 13:
        return "no such track";
    default:
        return "unknown error";
    }
}
