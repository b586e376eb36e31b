/*
 * Evaluates a formula in stages on one flat list of terms: lex turns the text into terms, evaluate
 * puts the time value in place of each X, solve_brackets collapses the groups to values, and
 * reduce applies functions and then operators to what remains. Arithmetic goes through operate,
 * which picks whole-number, real or complex rules from its operands. The stages stop at the first
 * failure by returning 0 or false, with the reason in lasterror. Because success never clears
 * lasterror, and because var and the term list are overwritten by later evaluations, a caller has
 * to read or reset them between calls.
 */
#include "parser.h"

#include <langinfo.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace K = FormulaKind;

// constinit guarantees constant initialisation, so a new thread gets these values without running
// any initialiser at first use.
thread_local constinit FormulaTerm summ[formulaListSize] = {};
thread_local constinit int terms = 0;
// Until a thread first evaluates something successfully or calls parse, parse_string sees X as 1.
thread_local constinit FormulaTerm var = {K::Real, 1.0, 0.0, 0};
thread_local constinit int lasterror = 0;
thread_local constinit int lastpos = -1;

// Entries 0 to 24 name the term of that kind; print_sum relies on it.
extern constexpr FormulaWord table[formulaWordCount] = {
    {"X", K::Time},       {" ", K::Skip},        {"???", K::Skip},     {")", K::Close},
    {"(", K::Open},       {"&", K::And},         {"^", K::Caret},      {"|", K::Or},
    {"%", K::Mod},        {"+", K::Plus},        {"-", K::Minus},      {"/", K::Div},
    {"**", K::Power},     {"*", K::Times},       {">>", K::Shr},       {"<<", K::Shl},
    {"Sin", K::Sin},      {"Zilch", K::Zilch},   {"Ln", K::Ln},        {"Tan", K::Tan},
    {"Sqr", K::Sqr},      {"Sqrt", K::Sqrt},     {"Abs", K::Abs},      {"Arg", K::Arg},
    {"Cos", K::Cos},      {"i", K::Imaginary},   {"j", K::Imaginary},  {"e", K::Euler},
    {"pi", K::Pi},        {"AND", K::And},       {"XOR", K::Xor},      {"OR", K::Or},
    {"DIV", K::Div},      {"MOD", K::Mod},       {"SHL", K::Shl},      {"SHR", K::Shr},
    {"{", K::Open},       {"[", K::Open},        {"}", K::Close},      {"]", K::Close},
    {"=", K::End},        {"", K::Number},
};

// Indexed by kind; a larger number binds tighter. Times (5) is above Div (4), so 8/2*4 is 8/(2*4)
// = 1, and Mod (1) is below Plus (3), so 7 MOD 2+1 is 7 MOD 3 = 1. Entries 0 to 4 are not
// operators, and reduce checks the kinds before it looks here.
extern constexpr signed char priority[16] = {9, 9, 9, 9, 9, 1, 1, 1, 1, 3, 3, 4, 6, 5, 2, 2};

namespace {

// The last entry has an empty name and code Number. It must stay last, because the index leaves it
// out and find_word returns it as the fallback.
constexpr int endEntry = formulaWordCount - 1;

// ASCII case folding: the words are ASCII, and matching must not depend on the locale.
constexpr unsigned char fold(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The table entries grouped by the folded first character of their names, so that a
// lookup only compares the few entries that can match.
struct WordIndex {
    // The entries for character c are entries[start[c]] up to but not including entries[start[c +
    // 1]]; the 257th element gives character 255 an end as well.
    unsigned char start[257];
    unsigned char entries[formulaWordCount];
};

constexpr WordIndex makeWordIndex()
{
    WordIndex index{};
    int n = 0;
    for (int c = 0; c < 256; ++c) {
        index.start[c] = static_cast<unsigned char>(n);
        // Within a group the table order is kept: 's' gets entries 16, 20, 21, 34 and 35 (Sin,
        // Sqr, Sqrt, SHL, SHR). An upper-case letter gets an empty group, since both sides are
        // folded.
        for (int k = 0; k < endEntry; ++k) {
            if (fold(static_cast<unsigned char>(table[k].name[0])) == c)
                index.entries[n++] = static_cast<unsigned char>(k);
        }
    }
    index.start[256] = static_cast<unsigned char>(n);
    return index;
}

// Built at compile time, so lookups need no set-up and threads can share it.
constexpr WordIndex wordIndex = makeWordIndex();

// The entry whose name is the longest case-insensitive prefix of text; the end entry
// (length 0) when none is.
int find_word(const char* text, int* length)
{
    const unsigned char c = fold(static_cast<unsigned char>(*text));
    int best = endEntry;
    int bestLength = 0;
    for (int i = wordIndex.start[c]; i < wordIndex.start[c + 1]; ++i) {
        const int k = wordIndex.entries[i];
        const char* name = table[k].name;
        // The index already matched the first character. At the end of the text the comparison
        // below fails against any remaining letter of the name, so nothing past the terminator is
        // read.
        int n = 1;
        while (name[n] != '\0' &&
               fold(static_cast<unsigned char>(name[n])) == fold(static_cast<unsigned char>(text[n])))
            ++n;
        // Taking the longest match makes "Sqrt" win over "Sqr" and "**" over "*", whatever their
        // order in the table.
        if (name[n] == '\0' && n > bestLength) {
            best = k;
            bestLength = n;
        }
    }
    *length = bestLength;
    // Text that matches no word is thereby treated as the start of a number, and read_value
    // decides whether it is one.
    return best;
}

FormulaTerm makeWhole(int32_t value)
{
    return FormulaTerm{K::Whole, 0.0, 0.0, value};
}

// A plain real number is stored as a complex one with imaginary part 0; there is no separate kind
// for it.
FormulaTerm makeComplex(double real, double imaginary)
{
    return FormulaTerm{K::Real, real, imaginary, 0};
}

FormulaTerm makeKind(int32_t kind)
{
    return FormulaTerm{kind, 0.0, 0.0, 0};
}

// Time is not a value here, so each X must be replaced before reduce runs.
bool isValue(int32_t kind)
{
    return kind == K::Whole || kind == K::Real;
}

// This test and isFunction depend on the kind codes being contiguous: operators 5 to 15, functions
// 16 to 24.
bool isOperator(int32_t kind)
{
    return kind >= K::And && kind <= K::Shl;
}

bool isFunction(int32_t kind)
{
    return kind >= K::Sin && kind <= K::Cos;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the common number forms ([sign] digits [. digits]) without sscanf, giving
// exactly what the sscanf readings give: anything that sscanf could read differently
// (exponent, hexadecimal, a locale whose decimal point is not ".", long digit strings)
// is left to it by returning false. A real value is m / 10^k with m < 2^53 and
// 10^k <= 10^22, both exact, so the one division is rounded exactly as strtod rounds.
bool read_common_number(const char* text, FormulaTerm* term, int* used)
{
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!isDigit(*p))
        return false;
    const char* digits = p;
    uint64_t mantissa = 0;
    while (isDigit(*p)) {
        // At most 15 digits pass, before and after the point together, which keeps the mantissa
        // below 10^15. With at least one digit before the point, the power index stays at 14 or
        // less.
        if (p - digits >= 15)
            return false;
        mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    const int integerDigits = static_cast<int>(p - digits);
    int fractionDigits = 0;
    bool point = false;
    const char* radix = nl_langinfo(RADIXCHAR);
    if (radix[0] != '.' || radix[1] != '\0')
        return false;
    if (*p == '.') {
        point = true;
        ++p;
        while (isDigit(*p)) {
            if (integerDigits + fractionDigits >= 15)
                return false;
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
            ++fractionDigits;
            ++p;
        }
    }
    const char after = *p;
    if (after == '.' || after == 'e' || after == 'E')
        return false;
    // "0x10" must reach sscanf, which reads it as hexadecimal 16. "5x" stays here: it gives 5 and
    // leaves the x to be lexed as the time variable.
    if ((after == 'x' || after == 'X') && !point && integerDigits == 1 && mantissa == 0)
        return false;

    const int length = static_cast<int>(p - text);
    // For "12.50" the mantissa is 1250 and fractionDigits is 2, giving 12.5.
    double real = static_cast<double>(mantissa) / powersOfTen[fractionDigits];
    if (negative)
        real = -real;
    // The suffix is consumed with the number, so "3i" is one term with imaginary part 3, not 3
    // times i.
    if (after == 'i' || after == 'j') {
        *term = makeComplex(0.0, real);
        *used = length + 1;
    } else if (point) {
        *term = makeComplex(real, 0.0);
        *used = length;
    } else {
        // Without a point the number is Whole, and it wraps to 32 bits: 4294967297 becomes 1. The
        // point alone changes the arithmetic that follows: 7/2 is 3, while 7./2 is 3.5.
        const int64_t whole = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
        *term = makeWhole(static_cast<int32_t>(whole));
        *used = length;
    }
    return true;
}

// The bound is formulaMaxTerms, slightly below the size of the array. Multiplication signs added
// by the lexer count towards it too.
bool storeTerm(FormulaTerm* list, int* count, FormulaTerm term)
{
    if (*count >= formulaMaxTerms) {
        lasterror = 4;
        return false;
    }
    list[(*count)++] = term;
    return true;
}

// Lexes text into list; returns false on failure. Keeps the count in *count.
bool lex(const char* text, FormulaTerm* list, int* count)
{
    // Starting as if after an opening bracket makes a leading sign part of the number and prevents
    // a multiplication before the first term.
    int32_t previous = K::Open;
    const char* p = text;
    while (*p != '\0') {
        int length = 0;
        const int entry = find_word(p, &length);
        const int32_t code = table[entry].code;

        // Kinds up to Close end an operand: Time, Whole, Real and Close. If the next word starts
        // another one, a multiplication is put between them, so "2X" becomes 2*X and "(1)(2)"
        // becomes (1)*(2). Function words are not in the list: "2Sin(X)" ends in error 6 and needs
        // an explicit "*".
        if (previous <= K::Close &&
            (code == K::Time || code == K::Open || code == K::Imaginary || code == K::Euler ||
             code == K::Pi || code == K::Number)) {
            if (!storeTerm(list, count, makeKind(K::Times)))
                return false;
        }

        FormulaTerm term;
        switch (code) {
        case K::Skip:
            p += length;
            // Skipped words leave previous as it was, so "2 3" is still two adjacent operands and
            // gives 6.
            continue;
        case K::End:
            // "=" ends the formula and the text after it is ignored: "2+3=7" gives 5.
            return true;
        case K::Plus:
        case K::Minus:
            // After an operand the sign is an operator, so "2-3" is three terms. Elsewhere p stays
            // on the sign and read_value takes it along, as in "2*-3". A sign in that place must
            // be followed by a number: "-X" fails with error 2.
            if (previous <= K::Close) {
                term = makeKind(code);
                p += length;
                break;
            }
            [[fallthrough]];  // a sign: it belongs to the number
        case K::Number:
            if (!read_value(&p, &term)) {
                // The failing number would have been stored at this index. evaluate does not
                // overwrite lastpos when lexing fails.
                lastpos = *count;
                return false;
            }
            break;
        case K::Caret:
            // The meaning depends on the term just before: "2.0^3" is a power, about 8, while
            // "2^3" is an exclusive or, 1. previous is the kind at lexing time, before X has been
            // replaced.
            term = makeKind(previous == K::Real ? K::Power : K::Xor);
            p += length;
            break;
        case K::Imaginary:
            term = makeComplex(0.0, 1.0);
            p += length;
            break;
        case K::Euler:
            term = makeComplex(2.718281828459045, 0.0);
            p += length;
            break;
        case K::Pi:
            term = makeComplex(3.141592653589793, 0.0);
            p += length;
            break;
        default:
            term = makeKind(code);
            p += length;
            break;
        }
        if (!storeTerm(list, count, term))
            return false;
        // The stored kind is kept rather than the word code, so i, e and pi count as Real for the
        // next word.
        previous = term.kind;
    }
    return true;
}

bool fail(int error, int at, int* position)
{
    lasterror = error;
    *position = at;
    return false;
}

// Declared ahead because solve_brackets and reduce's own recursion need it before its definition.
int reduce(int first, int last, FormulaTerm* list, FormulaTerm* out, int* position);

// Resolves brackets innermost-first: always the first closing bracket with the opening
// bracket nearest before it, rescanning from the start after each one.
bool solve_brackets(FormulaTerm* list, int* count, int* position)
{
    for (;;) {
        int open = -1;
        int close = -1;
        // open is overwritten by each later opening bracket, so at the first closing one it holds
        // the innermost partner.
        for (int i = 0; i < *count; ++i) {
            if (list[i].kind == K::Open) {
                open = i;
            } else if (list[i].kind == K::Close) {
                close = i;
                break;
            }
        }
        // With no closing bracket left, the list is finished unless an opening one remains
        // unmatched.
        if (close < 0)
            return open < 0 || fail(5, open, position);
        if (open < 0)
            return fail(5, close, position);

        FormulaTerm inner;
        // Empty brackets give a range whose end lies before its start, which reduce rejects with
        // error 9.
        if (!reduce(open + 1, close - 1, list, &inner, position))
            return false;
        // The value takes the place of the opening bracket and the tail closes up behind it. In
        // 2*(3+4), open is 2 and close is 6: the 7 goes to index 2 and the count drops from 7 to
        // 3.
        list[open] = inner;
        std::memmove(&list[open + 1], &list[close + 1],
                     static_cast<size_t>(*count - close - 1) * sizeof(FormulaTerm));
        *count -= close - open;
    }
}

}  // namespace

int read_value(const char** position, FormulaTerm* term)
{
    const char* p = *position;
    int used = 0;
    if (read_common_number(p, term, &used)) {
        *position = p + used;
        return 1;
    }

    double real = 0.0;
    long whole = 0;
    int realLength = 0;
    int wholeLength = 0;
    char after = '\0';
    char ignored = '\0';
    // %n is not counted in the result and is stored before %c is tried, so the length is valid
    // even when the number ends the text and only 1 is returned.
    const int realRead = std::sscanf(p, "%lg%n%c", &real, &realLength, &after);
    const int wholeRead = std::sscanf(p, "%ld%n%c", &whole, &wholeLength, &ignored);
    // Both readings must succeed. ".5" is therefore refused although %lg accepts it, while "0.5"
    // is read.
    if (realRead < 1 || wholeRead < 1) {
        lasterror = 2;
        return 0;
    }
    // If the real reading got further than the whole one, a point, an exponent or a hexadecimal
    // prefix was involved: "2e3" has lengths 3 and 1 and becomes the real 2000.
    if (realRead == 2 && (after == 'i' || after == 'j')) {
        *term = makeComplex(0.0, real);
        *position = p + realLength + 1;
    } else if (realLength > wholeLength) {
        *term = makeComplex(real, 0.0);
        *position = p + realLength;
    } else {
        // "%ld" reads a 64-bit long here; the whole value keeps its low 32 bits.
        *term = makeWhole(static_cast<int32_t>(whole));
        *position = p + wholeLength;
    }
    return 1;
}

namespace {

// parse_string with the time given. The module state is thread_local, and every access
// to it may cost a call in a shared object, so the phases work on a local pointer to
// the list and a local failure position, written back once.
bool evaluate(const char* text, const FormulaTerm& time, FormulaTerm* result)
{
    FormulaTerm* list = summ;
    int count = 0;
    int position = 0;
    // A null text leaves the list empty, so reduce gets the range 0 to -1 and reports error 9.
    bool ok = text != nullptr ? lex(text, list, &count) : true;
    if (ok) {
        // Done after lexing, which needs to see the Time kind, and before brackets, because reduce
        // accepts values only.
        for (int i = 0; i < count; ++i) {
            if (list[i].kind == K::Time)
                list[i] = time;
        }
        // A failure position refers to the list as it stands at that moment, after earlier
        // brackets have been collapsed, not to a character in the text.
        ok = solve_brackets(list, &count, &position) && reduce(0, count - 1, list, result, &position);
        if (!ok)
            lastpos = position;
    }
    // Set on failure too. After success it is the count left once brackets were removed, not 1.
    terms = count;
    return ok;
}

int reduce(int first, int last, FormulaTerm* list, FormulaTerm* out, int* position)
{
    // Functions apply before any operator, so "Sin X*2" is (Sin X)*2. Each needs a value directly
    // after it: "Sin Sin X" gives error 9, while "Sin(Sin X)" works because the bracket is solved
    // first. A function in the last place is left for the value checks below.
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
        // The shift ends at last, so terms beyond the range, such as the closing bracket of the
        // caller's group, keep their index.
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
    // Values and operators must alternate, which means an odd number of terms; "2+" fails here.
    if ((last - first) % 2 != 0)
        return fail(6, first + 1, position);
    // The whole range is checked before any arithmetic, so the loop below can index priority and
    // read operands without further tests.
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
        // The right operand is then everything that remains, not just the next pair: 10-2*3+1 is
        // worked out as 10-(2*3+1) = 3.
        if (priority[list[first + 3].kind] > priority[list[first + 1].kind]) {
            FormulaTerm right;
            if (!reduce(first + 2, last, list, &right, position))
                return 0;
            return operate(list[first], list[first + 1], right, out);
        }
        FormulaTerm left;
        if (!operate(list[first], list[first + 1], list[first + 2], &left))
            return 0;
        // The result replaces the second operand and the range starts there, so nothing needs
        // shifting: 1-2-3 becomes -1-3, then -4.
        list[first + 2] = left;
        first += 2;
        if (first == last) {
            *out = list[first];
            return 1;
        }
        *position = first + 1;
    }
}

}  // namespace

// X stands for the value in var, and the result goes back there, so successive calls build on each
// other. A failure leaves var unchanged.
int parse_string(const char* text)
{
    FormulaTerm result;
    if (!evaluate(text, var, &result))
        return 0;
    var = result;
    return 1;
}

// X is always Real here, even for a whole time, and the imaginary part of the result is dropped;
// var keeps it. As 0.0 can also be a proper result, set lasterror to 0 beforehand to tell the two
// apart.
double parse(const char* text, double time)
{
    const FormulaTerm timeTerm = makeComplex(time, 0.0);
    var = timeTerm;
    FormulaTerm result;
    if (!evaluate(text, timeTerm, &result))
        return 0.0;
    var = result;
    return result.kind == K::Whole ? static_cast<double>(result.whole) : result.real;
}

int solve_sum(int first, int last, FormulaTerm* list, FormulaTerm* out)
{
    // Seeded with the old value because reduce does not set a position for a lone value. With
    // operators in the range, lastpos can change even on success.
    int position = lastpos;
    const int ok = reduce(first, last, list, out, &position);
    lastpos = position;
    return ok;
}

int operate(FormulaTerm left, FormulaTerm op, FormulaTerm right, FormulaTerm* out)
{
    // Two whole operands stay whole, so division truncates. One real operand is enough to make the
    // other real as well.
    if (left.kind == K::Whole && right.kind == K::Whole) {
        int32_t result = 0;
        if (!operate_long(left.whole, op.kind, right.whole, &result))
            return 0;
        *out = makeWhole(result);
        return 1;
    }
    if (left.kind == K::Whole)
        left = makeComplex(left.whole, 0.0);
    if (right.kind == K::Whole)
        right = makeComplex(right.whole, 0.0);

    // operate_float has no power, so real powers take the complex route too. That also covers
    // negative bases: -1.0^0.5 gives i, apart from rounding.
    if (left.imaginary == 0.0 && right.imaginary == 0.0 && op.kind != K::Power) {
        double result = 0.0;
        if (!operate_float(left.real, op.kind, right.real, &result))
            return 0;
        *out = makeComplex(result, 0.0);
        return 1;
    }
    double real = 0.0;
    double imaginary = 0.0;
    if (!operate_cmplx(left.real, left.imaginary, op.kind, right.real, right.imaginary, &real, &imaginary))
        return 0;
    *out = makeComplex(real, imaginary);
    return 1;
}

// 32-bit two's complement: the arithmetic is done on uint32_t, where it wraps without
// undefined behaviour, and converted back.
int operate_long(int32_t a, int op, int32_t b, int32_t* out)
{
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    uint32_t result = 0;
    switch (op) {
    case K::And:
        result = ua & ub;
        break;
    case K::Xor:
        result = ua ^ ub;
        break;
    case K::Or:
        result = ua | ub;
        break;
    case K::Mod:
        if (b == 0) {
            lasterror = 7;
            return 0;
        }
        // The remainder takes the sign of the dividend: -7 MOD 3 is -1.
        result = b == -1 ? 0 : static_cast<uint32_t>(a % b);  // INT32_MIN % -1 would trap
        break;
    case K::Plus:
        result = ua + ub;
        break;
    case K::Minus:
        result = ua - ub;
        break;
    case K::Div:
        if (b == 0) {
            lasterror = 7;
            return 0;
        }
        result = b == -1 ? 0u - ua : static_cast<uint32_t>(a / b);  // INT32_MIN / -1 wraps
        break;
    case K::Power: {
        // Repeated squaring: the same wrapped product as multiplying b times.
        result = 1;
        uint32_t base = ua;
        // For 3**5, e runs through 5, 2 and 1: the result goes 3, 3, 243 while base goes 9, 81,
        // 6561. An exponent of 0 or below skips the loop and gives 1.
        for (int32_t e = b; e > 0; e >>= 1) {
            if (e & 1)
                result *= base;
            base *= base;
        }
        break;
    }
    case K::Times:
        result = ua * ub;
        break;
    case K::Shr:
        // The count is taken modulo 32, since a shift by 32 or more is undefined. Right shifts
        // keep the sign: -8 >> 1 is -4.
        result = static_cast<uint32_t>(a >> (b & 31));
        break;
    case K::Shl:
        result = ua << (b & 31);
        break;
    default:
        lasterror = 6;
        return 0;
    }
    *out = static_cast<int32_t>(result);
    return 1;
}

int operate_float(double a, int op, double b, double* out)
{
    switch (op) {
    case K::Plus:
        *out = a + b;
        return 1;
    case K::Minus:
        *out = a - b;
        return 1;
    case K::Div:
        if (b == 0.0) {
            lasterror = 7;
            return 0;
        }
        *out = a / b;
        return 1;
    case K::Times:
        *out = a * b;
        return 1;
    // Bit operations, shifts and MOD need two whole operands; "5.0 MOD 2" ends here with error 6.
    default:
        lasterror = 6;
        return 0;
    }
}

int operate_cmplx(double a, double b, int op, double c, double d, double* real, double* imaginary)
{
    switch (op) {
    case K::Plus:
        *real = a + c;
        *imaginary = b + d;
        return 1;
    case K::Minus:
        *real = a - c;
        *imaginary = b - d;
        return 1;
    case K::Times:
        *real = a * c - b * d;
        *imaginary = b * c + a * d;
        return 1;
    case K::Div: {
        // Multiplying by the conjugate makes the divisor real: (1+2i)/(3+4i) has r = 25 and gives
        // 0.44+0.08i.
        const double r = c * c + d * d;
        if (r == 0.0) {
            lasterror = 7;
            return 0;
        }
        *real = (a * c + b * d) / r;
        *imaginary = (b * c - a * d) / r;
        return 1;
    }
    case K::Power: {
        const double m = std::sqrt(a * a + b * b);
        const double phi = std::atan2(b, a);
        double u = 0.0;
        double v = 0.0;
        // Computes the power as exp(exponent * ln(base)), with ln(base) = log(m) + i*phi. The
        // return value can be ignored because Times has no failing path.
        operate_cmplx(c, d, K::Times, std::log(m), phi, &u, &v);
        const double scale = std::exp(u);
        *real = scale * std::cos(v);
        *imaginary = scale * std::sin(v);
        return 1;
    }
    default:
        lasterror = 6;
        return 0;
    }
}

// The result is Real even for a whole argument, so Sqr(3) is 9.0 and a later "/" does not
// truncate. Abs and Arg use the imaginary part; the other functions ignore it. The square root or
// logarithm of a negative number gives NaN without an error.
int function(FormulaTerm arg, FormulaTerm fn, FormulaTerm* out)
{
    const double x = arg.kind == K::Whole ? static_cast<double>(arg.whole) : arg.real;
    const double y = arg.kind == K::Whole ? 0.0 : arg.imaginary;
    double result = 0.0;
    switch (fn.kind) {
    case K::Sin:
        result = std::sin(x);
        break;
    case K::Zilch:
        result = 1e-9;
        break;
    case K::Ln:
        result = std::log(x);
        break;
    case K::Tan:
        result = std::tan(x);
        break;
    case K::Sqr:
        result = x * x;
        break;
    case K::Sqrt:
        result = std::sqrt(x);
        break;
    case K::Abs:
        result = std::sqrt(x * x + y * y);
        break;
    case K::Arg:
        result = std::atan2(y, x);
        break;
    case K::Cos:
        result = std::cos(x);
        break;
    default:
        lasterror = 10;
        return 0;
    }
    *out = makeComplex(result, 0.0);
    return 1;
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
            // A part within 1e-15 of zero is left out of the text, which hides rounding residue.
            // %+g below supplies the sign between two parts, as in (1+2i).
            if (std::fabs(term.imaginary) <= 1e-15)
                n = std::snprintf(at, room, "%g ", term.real);
            else if (std::fabs(term.real) <= 1e-15)
                n = std::snprintf(at, room, "%gi ", term.imaginary);
            else
                n = std::snprintf(at, room, "(%g%+gi) ", term.real, term.imaginary);
        } else {
            // Kinds outside the table (never made by the lexer) print as "???".
            const int entry = term.kind >= 0 && term.kind < formulaWordCount ? term.kind : 2;
            n = std::snprintf(at, room, "%s ", table[entry].name);
        }
        if (n < 0)
            break;
        // snprintf returns the length it wanted, which may exceed the room. Capping it keeps used
        // at size - 1 at most, and that also ends the loop.
        used += static_cast<size_t>(n) < room ? static_cast<size_t>(n) : room - 1;
    }
}

// Returns string literals, so the caller must not free them. The 78 in the text for code 4 repeats
// formulaMaxTerms and has to change with it.
const char* formula_error_text(int code)
{
    switch (code) {
    case 0:
        return "no error";
    case 2:
        return "a number was expected";
    case 4:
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
    default:
        return "unknown error";
    }
}
