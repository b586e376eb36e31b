#ifndef TROVIX_DOCUMENT_WORDS_H
#define TROVIX_DOCUMENT_WORDS_H

// The words a formula knows where it is evaluated for an event of a document, beside the
// language's own: the document time T, BEAT and BAR of its tempo, the sound's LEVEL and
// Band n, tracks of keys (@name), and helper functions. They are found like the
// language's words (the longest case-insensitive prefix), and no name of them begins a
// word of a text the language reads today, so every such text lexes as it does (the
// tests check each name). There is no Exp: «eXpi» is e·X·π today.

#include <cstdint>

namespace trovix_formula {

// Kinds of the compiler's terms beyond the language's (parse never sees them).
namespace DocumentKind {
// Functions of the one value after them, as Sin is.
inline constexpr int32_t Floor = 32;
inline constexpr int32_t Frac = 33;
inline constexpr int32_t Round = 34;
inline constexpr int32_t Sign = 35;
inline constexpr int32_t Saw = 36;
inline constexpr int32_t Tri = 37;
inline constexpr int32_t Pulse = 38;
inline constexpr int32_t Smooth = 39;
inline constexpr int32_t Band = 40; // of the sound: reads the document time too
// Functions of several values, in the brackets after them, separated by commas.
inline constexpr int32_t Min = 41;
inline constexpr int32_t Max = 42;
inline constexpr int32_t Clamp = 43;
inline constexpr int32_t Mix = 44;
inline constexpr int32_t Step = 45;
inline constexpr int32_t Rem = 46;
inline constexpr int32_t Comma = 47;
inline constexpr int32_t Track = 48; // "@", a track's name follows
} // namespace DocumentKind

// The registers of the values a formula reads at a time: X, then the document's words,
// then one per track the formula reads.
namespace Input {
inline constexpr int X = 0;
inline constexpr int T = 1;
inline constexpr int Beat = 2;
inline constexpr int Bar = 3;
inline constexpr int Level = 4;
inline constexpr int FirstTrack = 5;
} // namespace Input

struct DocumentWord {
  const char* name;
  int32_t code;  // a DocumentKind, or FormulaKind::Time for a value (its input says which)
  int input;     // for a value: its register
};

// The document word whose name is the longest case-insensitive prefix of text, with its
// length; null when none is.
const DocumentWord* findDocumentWord(const char* text, int* length);

// The names of all document words, for the checks and the documentation.
const DocumentWord* documentWordsBegin();
const DocumentWord* documentWordsEnd();

inline bool isOneValueFunction(int32_t kind) { return kind >= DocumentKind::Floor && kind <= DocumentKind::Band; }
inline bool isSeveralValueFunction(int32_t kind) { return kind >= DocumentKind::Min && kind <= DocumentKind::Rem; }
// How many values a function of several values takes.
int valuesTaken(int32_t kind);
// The word of a function, as the documentation writes it ("Floor", "Clamp").
const char* documentWordName(int32_t kind);

// The functions' results (real parts in, a real out). A function of several values
// answers 0 or an error code (7: Rem by 0).
double oneValueFunction(int32_t kind, double x);
int severalValueFunction(int32_t kind, const double* x, double* out);

} // namespace trovix_formula

#endif
