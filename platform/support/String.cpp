/*
 * Implements a text string on top of one std::string. Text that sets, extends or is compared with
 * the string comes in through view(), which turns a null pointer into an empty view, and length
 * limits are applied by view() or prefix(). Offsets and lengths count bytes, not characters. The
 * editing methods return the string itself so that calls can be chained, and the searches return
 * an offset or the negative B_ERROR. LockBuffer and UnlockBuffer belong together as a pair around
 * direct writes to the bytes.
 */
#include "String.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

inline std::string_view view(const char* s) { return s ? std::string_view(s) : std::string_view(); }

inline std::string_view view(const char* s, int32 maxLength)
{
  if (s == nullptr || maxLength <= 0)
    return {};
  // strnlen stops at maxLength, so the text needs no terminating zero within that range.
  return std::string_view(s, strnlen(s, size_t(maxLength)));
}

int compareBytes(std::string_view a, std::string_view b)
{
  size_t n = std::min(a.size(), b.size());
  // memcmp orders bytes as unsigned values. It is skipped for n of 0, where an empty view may hold
  // a null pointer.
  int r = n ? memcmp(a.data(), b.data(), n) : 0;
  if (r != 0)
    return r;
  // When one text begins the other, the shorter comes first: "ab" before "abc".
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareBytesI(std::string_view a, std::string_view b)
{
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // tolower accepts only unsigned char values and EOF, so a negative char must be cast first.
    int ca = tolower(static_cast<unsigned char>(a[i]));
    int cb = tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb)
      return ca - cb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::string_view prefix(std::string_view s, int32 length)
{
  // A negative length gives nothing, and substr cuts one that is too long.
  return length < 0 ? std::string_view() : s.substr(0, size_t(length));
}

int32 ifind(std::string_view hay, std::string_view needle, size_t from)
{
  if (from > hay.size() || needle.size() > hay.size() - from)
    return needle.empty() && from <= hay.size() ? int32(from) : B_ERROR;
  // The last start tried is hay.size() minus needle.size(): 2 for lengths 5 and 3. An empty needle
  // matches at from at once.
  for (size_t i = from; i + needle.size() <= hay.size(); ++i)
    if (compareBytesI(hay.substr(i, needle.size()), needle) == 0)
      return int32(i);
  return B_ERROR;
}

} // namespace

BString::BString() = default;
BString::BString(const char* string) : fData(view(string)) {}
BString::BString(const char* string, int32 maxLength) : fData(view(string, maxLength)) {}
BString::BString(const BString& other) : fData(other.fData) {}
BString::~BString() = default;

int32 BString::clampOffset(int32 offset) const
{
  // Insert and ReplaceAll take any offset this way: on a 5-byte text -3 becomes 0 and 99 becomes
  // 5.
  return std::clamp<int32>(offset, 0, Length());
}

BString& BString::operator=(const BString& other)
{
  if (this != &other)
    fData = other.fData;
  return *this;
}
BString& BString::operator=(const char* string) { return SetTo(string); }
BString& BString::operator=(char c) { return SetTo(c, 1); }
BString& BString::SetTo(const char* string) { fData.assign(view(string)); return *this; }
BString& BString::SetTo(const char* string, int32 maxLength) { fData.assign(view(string, maxLength)); return *this; }
BString& BString::SetTo(const BString& other) { return *this = other; }
BString& BString::SetTo(const BString& other, int32 maxLength)
{
  // The copy is built first because other may be this object.
  std::string copy(prefix(other.fData, maxLength));
  fData.swap(copy);
  return *this;
}
BString& BString::SetTo(char c, int32 count)
{
  fData.assign(size_t(std::max<int32>(count, 0)), c);
  return *this;
}

BString& BString::operator+=(const BString& other) { return Append(other); }
BString& BString::operator+=(const char* string) { return Append(string); }
BString& BString::operator+=(char c) { fData.push_back(c); return *this; }
// The temporary copy matters when a string is appended to itself; the BString forms of Prepend and
// Insert do the same.
BString& BString::Append(const BString& other) { fData.append(std::string(other.fData)); return *this; }
BString& BString::Append(const BString& other, int32 length) { fData.append(std::string(prefix(other.fData, length))); return *this; }
BString& BString::Append(const char* string) { fData.append(view(string)); return *this; }
BString& BString::Append(const char* string, int32 length) { fData.append(view(string, length)); return *this; }
BString& BString::Append(char c, int32 count) { if (count > 0) fData.append(size_t(count), c); return *this; }
BString& BString::Prepend(const BString& other) { fData.insert(0, std::string(other.fData)); return *this; }
BString& BString::Prepend(const char* string) { fData.insert(0, view(string)); return *this; }
BString& BString::Prepend(const char* string, int32 length) { fData.insert(0, view(string, length)); return *this; }
BString& BString::Prepend(char c, int32 count) { if (count > 0) fData.insert(size_t(0), size_t(count), c); return *this; }

BString& BString::Insert(const char* string, int32 position)
{
  fData.insert(size_t(clampOffset(position)), view(string));
  return *this;
}
BString& BString::Insert(const char* string, int32 length, int32 position)
{
  fData.insert(size_t(clampOffset(position)), view(string, length));
  return *this;
}
BString& BString::Insert(const BString& other, int32 position)
{
  fData.insert(size_t(clampOffset(position)), std::string(other.fData));
  return *this;
}
BString& BString::Insert(char c, int32 count, int32 position)
{
  if (count > 0)
    fData.insert(size_t(clampOffset(position)), size_t(count), c);
  return *this;
}

BString& BString::Truncate(int32 newLength, bool)
{
  if (newLength < 0)
    newLength = 0;
  if (newLength < Length())
    fData.resize(size_t(newLength));
  return *this;
}

BString& BString::Remove(int32 from, int32 length)
{
  if (from < 0 || from >= Length() || length <= 0)
    return *this;
  // erase stops at the end by itself: Remove(3, 10) on "abcde" leaves "abc".
  fData.erase(size_t(from), size_t(length));
  return *this;
}

BString& BString::RemoveFirst(const char* string)
{
  int32 at = FindFirst(string);
  if (at >= 0 && string && *string)
    fData.erase(size_t(at), strlen(string));
  return *this;
}

BString& BString::RemoveAll(const char* string) { return ReplaceAll(string, ""); }

BString& BString::operator<<(const char* string) { return Append(string); }
BString& BString::operator<<(const BString& other) { return Append(other); }
BString& BString::operator<<(char c) { fData.push_back(c); return *this; }

namespace {
template <typename T>
void appendFormatted(std::string& s, const char* format, T value)
{
  char buffer[64];
  int n = snprintf(buffer, sizeof buffer, format, value);
  // snprintf returns the length it wanted, which may exceed the buffer, so the count is capped at
  // the 63 characters really stored.
  if (n > 0)
    s.append(buffer, size_t(std::min<int>(n, sizeof buffer - 1)));
}
} // namespace

BString& BString::operator<<(int value) { appendFormatted(fData, "%d", value); return *this; }
BString& BString::operator<<(unsigned int value) { appendFormatted(fData, "%u", value); return *this; }
BString& BString::operator<<(long value) { appendFormatted(fData, "%ld", value); return *this; }
BString& BString::operator<<(unsigned long value) { appendFormatted(fData, "%lu", value); return *this; }
BString& BString::operator<<(long long value) { appendFormatted(fData, "%lld", value); return *this; }
BString& BString::operator<<(unsigned long long value) { appendFormatted(fData, "%llu", value); return *this; }
// The largest float needs 42 characters with two decimals, plus a sign, so the shared 64-byte
// buffer is enough.
BString& BString::operator<<(float value) { appendFormatted(fData, "%.2f", double(value)); return *this; }
BString& BString::operator<<(double value)
{
  char buffer[512]; // %.2f of DBL_MAX needs 312 characters
  int n = snprintf(buffer, sizeof buffer, "%.2f", value);
  if (n > 0)
    fData.append(buffer, size_t(std::min<int>(n, sizeof buffer - 1)));
  return *this;
}

bool BString::operator==(const char* string) const { return std::string_view(fData) == view(string); }

int BString::Compare(const BString& other) const { return compareBytes(fData, other.fData); }
int BString::Compare(const char* string) const { return compareBytes(fData, view(string)); }
int BString::Compare(const BString& other, int32 length) const
{
  // Only the first length bytes count: "abcX" and "abcY" are equal for length 3, and a length of 0
  // or less always gives 0.
  return compareBytes(prefix(fData, length), prefix(other.fData, length));
}
int BString::Compare(const char* string, int32 length) const
{
  return compareBytes(prefix(fData, length), prefix(view(string), length));
}
int BString::ICompare(const BString& other) const { return compareBytesI(fData, other.fData); }
int BString::ICompare(const char* string) const { return compareBytesI(fData, view(string)); }
int BString::ICompare(const BString& other, int32 length) const
{
  return compareBytesI(prefix(fData, length), prefix(other.fData, length));
}
int BString::ICompare(const char* string, int32 length) const
{
  return compareBytesI(prefix(fData, length), prefix(view(string), length));
}

int32 BString::FindFirst(const BString& string, int32 fromOffset) const
{
  return FindFirst(string.String(), fromOffset);
}
int32 BString::FindFirst(const char* string, int32 fromOffset) const
{
  // An offset equal to the length is allowed, so an empty string can be found at the very end.
  if (string == nullptr || fromOffset < 0 || fromOffset > Length())
    return B_ERROR;
  size_t at = fData.find(string, size_t(fromOffset));
  return at == std::string::npos ? B_ERROR : int32(at);
}
int32 BString::FindFirst(char c, int32 fromOffset) const
{
  if (fromOffset < 0 || fromOffset > Length())
    return B_ERROR;
  size_t at = fData.find(c, size_t(fromOffset));
  return at == std::string::npos ? B_ERROR : int32(at);
}
int32 BString::FindLast(const BString& string) const { return FindLast(string.String()); }
int32 BString::FindLast(const char* string) const { return FindLast(string, Length()); }
int32 BString::FindLast(const char* string, int32 beforeOffset) const
{
  if (string == nullptr || beforeOffset < 0)
    return B_ERROR;
  if (*string == '\0')
    return std::min(beforeOffset, Length());
  if (beforeOffset == 0)
    return B_ERROR;
  // beforeOffset limits where a match starts, not where it ends. In "abcabc" FindLast("abc", 3)
  // starts searching at 2 and gives 0; with 4 it starts at 3 and gives 3, although that match runs
  // to the end.
  size_t at = fData.rfind(string, size_t(std::min(beforeOffset, Length()) - 1));
  return at == std::string::npos ? B_ERROR : int32(at);
}
int32 BString::FindLast(char c) const { return FindLast(c, Length()); }
int32 BString::FindLast(char c, int32 beforeOffset) const
{
  if (beforeOffset <= 0 || fData.empty())
    return B_ERROR;
  size_t at = fData.rfind(c, size_t(std::min(beforeOffset, Length()) - 1));
  return at == std::string::npos ? B_ERROR : int32(at);
}
int32 BString::IFindFirst(const BString& string, int32 fromOffset) const
{
  return IFindFirst(string.String(), fromOffset);
}
int32 BString::IFindFirst(const char* string, int32 fromOffset) const
{
  if (string == nullptr || fromOffset < 0)
    return B_ERROR;
  return ifind(fData, string, size_t(fromOffset));
}
int32 BString::IFindLast(const char* string) const
{
  if (string == nullptr)
    return B_ERROR;
  std::string_view needle(string);
  if (needle.size() > fData.size())
    return B_ERROR;
  // i is unsigned, so it is tested before it is lowered; testing i >= 0 would never end the loop.
  // For lengths 5 and 2 it starts at 4 and the first position compared is 3. An empty needle
  // matches at the full length.
  for (size_t i = fData.size() - needle.size() + 1; i-- > 0;)
    if (compareBytesI(std::string_view(fData).substr(i, needle.size()), needle) == 0)
      return int32(i);
  return B_ERROR;
}

BString& BString::ReplaceFirst(char replaceThis, char withThis)
{
  size_t at = fData.find(replaceThis);
  if (at != std::string::npos)
    fData[at] = withThis;
  return *this;
}
BString& BString::ReplaceAll(char replaceThis, char withThis, int32 fromOffset)
{
  for (size_t i = size_t(clampOffset(fromOffset)); i < fData.size(); ++i)
    if (fData[i] == replaceThis)
      fData[i] = withThis;
  return *this;
}
BString& BString::ReplaceFirst(const char* replaceThis, const char* withThis)
{
  // An empty search text would match everywhere, so it is refused; a null withThis counts as empty
  // and thereby deletes the match.
  if (replaceThis == nullptr || *replaceThis == '\0')
    return *this;
  size_t at = fData.find(replaceThis);
  if (at != std::string::npos)
    fData.replace(at, strlen(replaceThis), view(withThis));
  return *this;
}
BString& BString::ReplaceAll(const char* replaceThis, const char* withThis, int32 fromOffset)
{
  if (replaceThis == nullptr || *replaceThis == '\0')
    return *this;
  std::string_view from(replaceThis), to = view(withThis);
  // The result is built beside fData, so inserted text is not searched again and replacing "a"
  // with "aa" ends. For "aXbX", X to YY from offset 2: result starts as "aX", the match at 3 adds
  // "b" and "YY", pos becomes 4, giving "aXbYY".
  std::string result(fData, 0, size_t(clampOffset(fromOffset)));
  size_t pos = result.size();
  for (;;) {
    size_t at = fData.find(from, pos);
    if (at == std::string::npos)
      break;
    result.append(fData, pos, at - pos).append(to);
    pos = at + from.size();
  }
  result.append(fData, pos, std::string::npos);
  fData.swap(result);
  return *this;
}

BString& BString::ToUpper()
{
  // Only ASCII letters change, so bytes of multi-byte UTF-8 characters stay intact whatever the
  // locale.
  for (char& c : fData)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return *this;
}
BString& BString::ToLower()
{
  for (char& c : fData)
    if (c >= 'A' && c <= 'Z')
      c = char(c - 'A' + 'a');
  return *this;
}

BString& BString::CopyInto(BString& into, int32 fromOffset, int32 length) const
{
  // A bad range empties the target, but when the target is this string it is left as it is.
  if (fromOffset < 0 || length < 0 || fromOffset > Length()) {
    if (&into != this)
      into.fData.clear();
    return into;
  }
  // The part is cut out before the swap, so into may be this string. A length past the end is
  // shortened by the constructor.
  std::string part(fData, size_t(fromOffset), size_t(length));
  into.fData.swap(part);
  return into;
}

void BString::CopyInto(char* into, int32 fromOffset, int32 length) const
{
  if (into == nullptr || fromOffset < 0 || length <= 0 || fromOffset >= Length())
    return;
  size_t n = std::min(size_t(length), fData.size() - size_t(fromOffset));
  // No terminating zero is written, so the caller must add one if needed, and into must have room
  // for n bytes.
  memcpy(into, fData.data() + fromOffset, n);
}

char BString::operator[](int32 index) const { return ByteAt(index); }
char& BString::operator[](int32 index) { return fData[size_t(index)]; }
char BString::ByteAt(int32 index) const
{
  // A 0 may mean a bad index as well as a stored zero byte.
  return index < 0 || index >= Length() ? 0 : fData[size_t(index)];
}

char* BString::LockBuffer(int32 maxLength)
{
  // Padding with zeros lets UnlockBuffer find the end of shorter text. A smaller maxLength does
  // not cut the string.
  if (maxLength > Length())
    fData.resize(size_t(maxLength), '\0');
  fLocked = true;
  return fData.data();
}

BString& BString::UnlockBuffer(int32 length)
{
  // A negative or too large length means measure it: after LockBuffer(10) on an empty string and
  // writing "abc", strnlen gives 3 and the padding is dropped.
  if (length < 0 || length > Length())
    length = int32(strnlen(fData.data(), fData.size()));
  fData.resize(size_t(length));
  fLocked = false;
  return *this;
}

BString operator+(const BString& a, const BString& b) { BString r(a); r += b; return r; }
BString operator+(const BString& a, const char* b) { BString r(a); r += b; return r; }
BString operator+(const char* a, const BString& b) { BString r(a); r += b; return r; }
bool operator==(const char* a, const BString& b) { return b == a; }
bool operator!=(const char* a, const BString& b) { return b != a; }
int Compare(const BString& a, const BString& b) { return a.Compare(b); }
int ICompare(const BString& a, const BString& b) { return a.ICompare(b); }
