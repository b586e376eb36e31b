#ifndef TROVIX_PLATFORM_STRING_H
#define TROVIX_PLATFORM_STRING_H

#include "SupportDefs.h"

#include <string>

// A growable byte string. String() is never null; a null const char* argument counts as
// the empty string. Positions and lengths are byte counts; out-of-range positions are
// clamped (or the operation does nothing), never a crash. Find* answer B_ERROR (-1) when
// there is no match.
class BString {
public:
  BString();
  BString(const char* string);
  BString(const char* string, int32 maxLength);
  BString(const BString& other);
  ~BString();

  const char* String() const { return fData.c_str(); }
  int32 Length() const { return int32(fData.size()); }

  BString& operator=(const BString& other);
  BString& operator=(const char* string);
  BString& operator=(char c);
  BString& SetTo(const char* string);
  BString& SetTo(const char* string, int32 maxLength);
  BString& SetTo(const BString& other);
  BString& SetTo(const BString& other, int32 maxLength);
  BString& SetTo(char c, int32 count);

  BString& operator+=(const BString& other);
  BString& operator+=(const char* string);
  BString& operator+=(char c);
  BString& Append(const BString& other);
  BString& Append(const BString& other, int32 length);
  BString& Append(const char* string);
  BString& Append(const char* string, int32 length);
  BString& Append(char c, int32 count);
  BString& Prepend(const BString& other);
  BString& Prepend(const char* string);
  BString& Prepend(const char* string, int32 length);
  BString& Prepend(char c, int32 count);
  BString& Insert(const char* string, int32 position);
  BString& Insert(const char* string, int32 length, int32 position);
  BString& Insert(const BString& other, int32 position);
  BString& Insert(char c, int32 count, int32 position);

  BString& Truncate(int32 newLength, bool lazy = true); // lazy is accepted and ignored
  BString& Remove(int32 from, int32 length);
  BString& RemoveFirst(const char* string);
  BString& RemoveAll(const char* string);

  // Streaming: numbers are written as by printf "%d" / "%u" / "%lld"; floating-point
  // numbers, as the platform does, with two decimals ("%.2f").
  BString& operator<<(const char* string);
  BString& operator<<(const BString& other);
  BString& operator<<(char c);
  BString& operator<<(int value);
  BString& operator<<(unsigned int value);
  BString& operator<<(long value);
  BString& operator<<(unsigned long value);
  BString& operator<<(long long value);
  BString& operator<<(unsigned long long value);
  BString& operator<<(float value);
  BString& operator<<(double value);

  bool operator==(const BString& other) const { return fData == other.fData; }
  bool operator!=(const BString& other) const { return fData != other.fData; }
  bool operator<(const BString& other) const { return Compare(other) < 0; }
  bool operator<=(const BString& other) const { return Compare(other) <= 0; }
  bool operator>(const BString& other) const { return Compare(other) > 0; }
  bool operator>=(const BString& other) const { return Compare(other) >= 0; }
  bool operator==(const char* string) const;
  bool operator!=(const char* string) const { return !(*this == string); }
  bool operator<(const char* string) const { return Compare(string) < 0; }
  bool operator>(const char* string) const { return Compare(string) > 0; }

  // Byte-wise comparison (as unsigned chars): negative, 0 or positive.
  int Compare(const BString& other) const;
  int Compare(const char* string) const;
  int Compare(const BString& other, int32 length) const;
  int Compare(const char* string, int32 length) const;
  int ICompare(const BString& other) const;
  int ICompare(const char* string) const;
  int ICompare(const BString& other, int32 length) const;
  int ICompare(const char* string, int32 length) const;

  int32 FindFirst(const BString& string, int32 fromOffset = 0) const;
  int32 FindFirst(const char* string, int32 fromOffset = 0) const;
  int32 FindFirst(char c, int32 fromOffset = 0) const;
  // FindLast searches backwards from beforeOffset (default: the end); a match must start
  // before beforeOffset.
  int32 FindLast(const BString& string) const;
  int32 FindLast(const char* string) const;
  int32 FindLast(const char* string, int32 beforeOffset) const;
  int32 FindLast(char c) const;
  int32 FindLast(char c, int32 beforeOffset) const;
  int32 IFindFirst(const BString& string, int32 fromOffset = 0) const;
  int32 IFindFirst(const char* string, int32 fromOffset = 0) const;
  int32 IFindLast(const char* string) const;

  BString& ReplaceFirst(char replaceThis, char withThis);
  BString& ReplaceAll(char replaceThis, char withThis, int32 fromOffset = 0);
  BString& ReplaceFirst(const char* replaceThis, const char* withThis);
  BString& ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset = 0);

  BString& ToUpper(); // ASCII letters only
  BString& ToLower();

  // Copies length bytes from fromOffset (clamped to the string) into `into`.
  BString& CopyInto(BString& into, int32 fromOffset, int32 length) const;
  void CopyInto(char* into, int32 fromOffset, int32 length) const; // no terminating zero

  char operator[](int32 index) const; // 0 out of range
  char& operator[](int32 index);      // index must lie in 0 .. Length() - 1
  char ByteAt(int32 index) const;     // 0 out of range

  // Direct writing: LockBuffer makes room for maxLength bytes (plus the terminating
  // zero) and returns the buffer; UnlockBuffer(length) sets the length (-1: up to the
  // first zero byte).
  char* LockBuffer(int32 maxLength);
  BString& UnlockBuffer(int32 length = -1);

private:
  int32 clampOffset(int32 offset) const;

  std::string fData;
  bool fLocked = false;
};

BString operator+(const BString& a, const BString& b);
BString operator+(const BString& a, const char* b);
BString operator+(const char* a, const BString& b);
bool operator==(const char* a, const BString& b);
bool operator!=(const char* a, const BString& b);
int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);

#endif
