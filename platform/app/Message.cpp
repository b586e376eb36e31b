/*
 * Stores a message as a command code and an ordered list of named, typed fields, and converts it
 * to and from a flat little-endian form. The typed number methods funnel into AddData, FindData or
 * replaceItem, which keep the rules on types and sizes that the flattener relies on. BMessageCodec
 * measures a message first, then writes it through a sink for memory or a stream; reading builds a
 * separate message, which is taken over only when all of it is valid. Methods that change a
 * message renew its stamp.
 */
#include "Message.h"

#include "DataIO.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <utility>

// One field: a name, a type code and one or more values. Values of B_MESSAGE_TYPE live
// in `messages`, all others as bytes in `items` (numbers in host byte order, strings
// without their terminating zero). A field never holds zero values: removing the last
// one removes the field.
struct BMessage::Field {
  std::string name;
  type_code type = 0;
  // When set, all items have the same length, which the flattened form stores once for the field
  // instead of before each value.
  bool fixedSize = false;
  std::vector<std::string> items;
  std::vector<std::unique_ptr<BMessage>> messages;

  Field() = default;
  // Written out because unique_ptr cannot be copied: nested messages are cloned, so the two fields
  // share nothing.
  Field(const Field& other)
    : name(other.name), type(other.type), fixedSize(other.fixedSize), items(other.items)
  {
    messages.reserve(other.messages.size());
    for (const auto& m : other.messages)
      messages.push_back(std::make_unique<BMessage>(*m));
  }

  int32 count() const
  {
    return int32(type == B_MESSAGE_TYPE ? messages.size() : items.size());
  }
};

namespace {

// --- Flattened form constants (docs/message-format.md) -------------------------------

constexpr uint8 kMagic[4] = {'T', 'X', 'M', 'G'};
constexpr uint16 kVersion = 1;
// Magic 4, version 2, flags 2, total length 4, command code 4 and field count 4 make 20 bytes.
constexpr size_t kHeaderSize = 20;
constexpr size_t kFieldHeaderSize = 16;      // type, flags, count, name length
// The least a field can take: an empty name and one empty value still need the 16 bytes of header
// and a 4-byte length.
constexpr size_t kMinFieldSize = kFieldHeaderSize + 4;
constexpr uint32 kFieldFixedSize = 1;        // field flag bit 0
constexpr int kMaxDepth = 64;                // nesting levels below the top message

// Size of one value of a type whose size the container knows; 0: any size.
size_t knownSize(type_code type)
{
  switch (type) {
  case B_BOOL_TYPE:
  case B_INT8_TYPE: return 1;
  case B_INT16_TYPE: return 2;
  case B_INT32_TYPE:
  case B_FLOAT_TYPE: return 4;
  case B_INT64_TYPE:
  case B_DOUBLE_TYPE: return 8;
  default: return 0;
  }
}

// Numbers are stored in host order and flattened little-endian.
void toLittleEndian(type_code type, char* bytes)
{
  // Reversing is its own inverse, so the same call serves for writing and for reading. On a
  // little-endian host the bytes already have the right order.
  if constexpr (std::endian::native == std::endian::big) {
    size_t n = knownSize(type);
    if (n > 1)
      std::reverse(bytes, bytes + n);
  } else {
    (void)type;
    (void)bytes;
  }
}

inline bool typeMatches(type_code asked, type_code field)
{
  return asked == B_ANY_TYPE || asked == field;
}

// --- Writing ---------------------------------------------------------------------------

// Output of the flattener: a caller's buffer large enough for the whole message...
struct BufferSink {
  // The next byte to write. There is no end pointer: Flatten() has compared the buffer with the
  // measured size beforehand.
  char* p;

  void bytes(const void* data, size_t n)
  {
    if (n)
      memcpy(p, data, n);
    p += n;
  }
};

// ...or a stream, fed through a fixed staging buffer; large values go straight through,
// so flattening to a stream never holds a second copy of the message.
struct StreamState {
  static constexpr size_t kMaxSize = 64 * 1024;
  BDataIO* stream;
  size_t size; // the staging size: the whole message when it is small
  // Members are initialised in the order of their declaration, so size has to stay above buffer.
  std::unique_ptr<char[]> buffer{new char[size]};
  size_t used = 0;
  size_t written = 0;
  status_t status = B_OK;

  // Keeps the first error: once status is bad, staged bytes are discarded instead of sent. written
  // adds up what the stream reports, also for a write that failed part of the way.
  void flush()
  {
    if (used && status == B_OK) {
      size_t n = 0;
      status = stream->WriteExactly(buffer.get(), used, &n);
      written += n;
    }
    used = 0;
  }
};

struct StreamSink {
  StreamState* state;

  void bytes(const void* data, size_t n)
  {
    StreamState& s = *state;
    if (s.status != B_OK)
      return;
    // With a 64 KiB buffer holding 30000 bytes, a value of 40000 does not fit: the buffer is
    // flushed and the value, being at least half the buffer, goes straight to the stream. A value
    // of 10000 arriving at 60000 staged bytes also causes a flush, but is then staged itself;
    // anything below half surely fits the emptied buffer.
    if (n > s.size - s.used) {
      s.flush();
      if (n >= s.size / 2) {
        size_t done = 0;
        if (s.status == B_OK)
          s.status = s.stream->WriteExactly(data, n, &done);
        s.written += done;
        return;
      }
    }
    memcpy(s.buffer.get() + s.used, data, n);
    s.used += n;
  }
};

template <typename Sink>
struct Writer {
  Sink sink; // small: a pointer

  void u32(uint32 v)
  {
    // Shifting makes the result independent of the host's byte order: 0x01020304 goes out as 04 03
    // 02 01.
    uint8 b[4] = {uint8(v), uint8(v >> 8), uint8(v >> 16), uint8(v >> 24)};
    sink.bytes(b, 4);
  }
  void u16(uint16 v)
  {
    uint8 b[2] = {uint8(v), uint8(v >> 8)};
    sink.bytes(b, 2);
  }
  void bytes(const void* data, size_t n) { sink.bytes(data, n); }
  // One value: numbers of known size go out little-endian.
  void value(type_code type, const std::string& item)
  {
    if constexpr (std::endian::native == std::endian::big) {
      if (knownSize(type) > 1) {
        // The item is const and must keep host order, so a copy is swapped; 8 bytes hold the
        // largest type of known size.
        char swapped[8];
        memcpy(swapped, item.data(), item.size());
        toLittleEndian(type, swapped);
        sink.bytes(swapped, item.size());
        return;
      }
    }
    sink.bytes(item.data(), item.size());
  }
};

// --- Reading ---------------------------------------------------------------------------

struct Reader {
  // A cursor with a bounds check: a read either succeeds and advances, or answers false and leaves
  // both members as they were.
  const uint8* p;
  size_t left;

  bool u32(uint32* v)
  {
    if (left < 4)
      return false;
    *v = uint32(p[0]) | uint32(p[1]) << 8 | uint32(p[2]) << 16 | uint32(p[3]) << 24;
    p += 4;
    left -= 4;
    return true;
  }
  bool u16(uint16* v)
  {
    if (left < 2)
      return false;
    *v = uint16(p[0] | p[1] << 8);
    p += 2;
    left -= 2;
    return true;
  }
  bool take(size_t n, const uint8** out)
  {
    if (left < n)
      return false;
    *out = p;
    p += n;
    left -= n;
    return true;
  }
};

struct Header {
  uint32 total;
  uint32 what;
  uint32 fieldCount;
};

status_t readHeader(const uint8* data, size_t size, Header* header)
{
  // Bytes that do not start with the magic are B_NOT_A_MESSAGE; a short header, another version or
  // set flags are B_BAD_DATA. The size check here is why the reads below need none. The claimed
  // total is only held against its lower limit, so callers must compare it with the bytes they
  // have.
  if (size < kHeaderSize)
    return B_BAD_DATA;
  if (memcmp(data, kMagic, 4) != 0)
    return B_NOT_A_MESSAGE;
  Reader r{data + 4, size - 4};
  uint16 version, flags;
  r.u16(&version);
  r.u16(&flags);
  if (version != kVersion || flags != 0)
    return B_BAD_DATA;
  r.u32(&header->total);
  r.u32(&header->what);
  r.u32(&header->fieldCount);
  if (header->total < kHeaderSize)
    return B_BAD_DATA;
  return B_OK;
}

} // namespace


// The flattened form (docs/message-format.md); a friend of BMessage.
struct BMessageCodec {
  static int64 size(const BMessage& m, int depth)
  {
    // An error comes back through the same return value as the size; callers tell it by its
    // negative sign.
    if (depth > kMaxDepth)
      return B_BAD_VALUE;
    // One int32 field named "a" makes 20 for the header, 16 + 1 for the field's header and name, 4
    // for the item size and 4 for the value: 45 bytes.
    uint64 total = kHeaderSize;
    for (const auto& f : m.fFields) {
      total += kFieldHeaderSize + f->name.size();
      if (f->type == B_MESSAGE_TYPE) {
        for (const auto& sub : f->messages) {
          int64 n = size(*sub, depth + 1);
          if (n < 0)
            return n;
          total += 4 + uint64(n);
        }
      } else if (f->fixedSize) {
        // front() relies on the rule that a field has at least one value.
        total += 4 + uint64(f->items.size()) * f->items.front().size();
      } else {
        for (const auto& item : f->items)
          total += 4 + item.size();
      }
      // Lengths are stored in 32 bits. The sum is kept in 64 and compared after each field, so it
      // cannot wrap before the limit is noticed.
      if (total > std::numeric_limits<uint32>::max())
        return B_BAD_VALUE;
    }
    if (total > std::numeric_limits<uint32>::max())
      return B_BAD_VALUE;
    return int64(total);
  }

  // Writes the message whose size() is `total`.
  template <typename Sink>
  static void write(const BMessage& m, Writer<Sink>& w, uint32 total)
  {
    // The order and widths from here on have to match both size() and parse(); a change to one
    // needs the same change in the other two.
    w.bytes(kMagic, 4);
    w.u16(kVersion);
    w.u16(0);
    w.u32(total);
    w.u32(m.what);
    w.u32(uint32(m.fFields.size()));
    for (const auto& f : m.fFields) {
      w.u32(f->type);
      w.u32(f->fixedSize ? kFieldFixedSize : 0);
      w.u32(uint32(f->count()));
      w.u32(uint32(f->name.size()));
      w.bytes(f->name.data(), f->name.size());
      if (f->type == B_MESSAGE_TYPE) {
        for (const auto& sub : f->messages) {
          // A nested message is preceded by its own length, so it has to be measured before it is
          // written.
          uint32 n = uint32(size(*sub, 0)); // depth already checked by the caller
          w.u32(n);
          write(*sub, w, n);
        }
      } else if (f->fixedSize) {
        w.u32(uint32(f->items.front().size()));
        for (const auto& item : f->items)
          w.value(f->type, item);
      } else {
        for (const auto& item : f->items) {
          w.u32(uint32(item.size()));
          w.value(f->type, item);
        }
      }
    }
  }

  // Checks one value's bytes for the field's type.
  static bool valueValid(type_code type, const uint8* data, size_t n)
  {
    // Holds parsed values to the same rules as AddData: the exact size for numbers, 0 or 1 for a
    // bool, no zero byte inside a string. Reading data[0] is possible because a bool of any size
    // but 1 has been refused just before.
    size_t known = knownSize(type);
    if (known && n != known)
      return false;
    if (type == B_BOOL_TYPE && data[0] > 1)
      return false;
    if (type == B_STRING_TYPE && memchr(data, 0, n) != nullptr)
      return false;
    return true;
  }

  // Parses exactly `size` bytes at data into m (which is empty). Every count is checked
  // against the bytes that remain before anything is allocated for it.
  static status_t parse(BMessage& m, const uint8* data, size_t size, int depth, bool exact)
  {
    // Bounds the recursion, whatever nesting the input claims.
    if (depth > kMaxDepth)
      return B_BAD_DATA;
    Header h;
    status_t status = readHeader(data, size, &h);
    if (status != B_OK)
      return status;
    // A nested message has to fill its stated length exactly, while at the top level more bytes
    // may follow the message.
    if (h.total > size || (exact && h.total != size))
      return B_BAD_DATA;
    // Limited to the message's own total, so bytes behind it cannot be taken for fields.
    Reader r{data + kHeaderSize, h.total - kHeaderSize};
    // With 100 bytes left at most 5 fields are possible, since each needs 20. This keeps a false
    // count from driving the reserve below.
    if (h.fieldCount > r.left / kMinFieldSize)
      return B_BAD_DATA;
    m.what = h.what;
    m.fFields.reserve(h.fieldCount);
    // Duplicate names are refused: a linear look for few fields, a hash set for many.
    constexpr uint32 kLinearNames = 32;
    std::unordered_set<std::string_view> names;
    if (h.fieldCount > kLinearNames)
      names.reserve(h.fieldCount);
    for (uint32 i = 0; i < h.fieldCount; ++i) {
      auto f = std::make_unique<BMessage::Field>();
      uint32 flags, count, nameLength;
      const uint8* bytes;
      if (!r.u32(&f->type) || !r.u32(&flags) || !r.u32(&count) || !r.u32(&nameLength))
        return B_BAD_DATA;
      // A count of zero is refused because other code calls items.front() without looking. Unknown
      // flag bits are refused too.
      if ((flags & ~kFieldFixedSize) != 0 || count == 0)
        return B_BAD_DATA;
      f->fixedSize = (flags & kFieldFixedSize) != 0;
      if (f->fixedSize && f->type == B_MESSAGE_TYPE)
        return B_BAD_DATA;
      // Lookups compare with C strings, so a name with a zero byte inside could not be found
      // again.
      if (!r.take(nameLength, &bytes) || memchr(bytes, 0, nameLength) != nullptr)
        return B_BAD_DATA;
      f->name.assign(reinterpret_cast<const char*>(bytes), nameLength);
      if (f->type == B_MESSAGE_TYPE) {
        // A nested message needs at least its 4-byte length and a 20-byte header, so 48 remaining
        // bytes allow two.
        if (count > r.left / (4 + kHeaderSize))
          return B_BAD_DATA;
        f->messages.reserve(count);
        for (uint32 k = 0; k < count; ++k) {
          uint32 n;
          if (!r.u32(&n) || !r.take(n, &bytes))
            return B_BAD_DATA;
          auto sub = std::make_unique<BMessage>();
          status = parse(*sub, bytes, n, depth + 1, true);
          // The outer data has been recognised as a message, so a nested part without the magic
          // means damage, not a foreign format.
          if (status != B_OK)
            return status == B_NOT_A_MESSAGE ? B_BAD_DATA : status;
          f->messages.push_back(std::move(sub));
        }
      } else if (f->fixedSize) {
        uint32 itemSize;
        // Dividing avoids the overflow that count * itemSize could have. For 4-byte items and 10
        // bytes left, a count of 3 is refused because 10 / 4 is 2.
        if (!r.u32(&itemSize) || itemSize == 0 || count > r.left / itemSize)
          return B_BAD_DATA;
        f->items.reserve(count);
        for (uint32 k = 0; k < count; ++k) {
          // Cannot run short: the count was compared with the remaining bytes above.
          r.take(itemSize, &bytes);
          if (!valueValid(f->type, bytes, itemSize))
            return B_BAD_DATA;
          f->items.emplace_back(reinterpret_cast<const char*>(bytes), itemSize);
          toLittleEndian(f->type, f->items.back().data()); // same swap back to host order
        }
      } else {
        // Even an empty value takes 4 bytes for its length, which bounds the count before the
        // reserve.
        if (count > r.left / 4)
          return B_BAD_DATA;
        f->items.reserve(count);
        for (uint32 k = 0; k < count; ++k) {
          uint32 n;
          if (!r.u32(&n) || !r.take(n, &bytes) || !valueValid(f->type, bytes, n))
            return B_BAD_DATA;
          f->items.emplace_back(reinterpret_cast<const char*>(bytes), n);
          toLittleEndian(f->type, f->items.back().data());
        }
      }
      // The choice depends on the announced field count, not on the fields read so far, so the set
      // holds the names from the first field on.
      if (h.fieldCount > kLinearNames) {
        if (!names.insert(f->name).second) // the Field, and so its name, stays in place
          return B_BAD_DATA;
      } else {
        for (const auto& other : m.fFields)
          if (other->name == f->name)
            return B_BAD_DATA;
      }
      m.fFields.push_back(std::move(f));
    }
    // Bytes left over within the message mean that its total and its fields disagree.
    if (r.left != 0)
      return B_BAD_DATA;
    return B_OK;
  }
};

// --- Construction ----------------------------------------------------------------------

BMessage::BMessage() : what(0) {}
BMessage::BMessage(uint32 what) : what(what) {}

BMessage::BMessage(const BMessage& other) : what(other.what)
{
  fFields.reserve(other.fFields.size());
  for (const auto& f : other.fFields)
    fFields.push_back(std::make_unique<Field>(*f));
}

uint64 BMessage::newStamp()
{
  // One counter serves all messages, so changes to two different messages also get different
  // stamps. Only uniqueness matters here, not the order relative to other memory, so relaxed
  // ordering is enough.
  static std::atomic<uint64> lastStamp{0};
  return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

void BMessage::fieldsChanged() { fStamp = newStamp(); }

BMessage& BMessage::operator=(const BMessage& other)
{
  fieldsChanged();
  if (this != &other) {
    // The copy is complete before the old fields go. Were they freed first, assigning a message
    // nested in this one would destroy its source.
    BMessage copy(other);
    what = copy.what;
    fFields.swap(copy.fFields);
  }
  return *this;
}

BMessage::~BMessage() = default;

// The changing operations find their field through the non-const overload, which
// therefore renews the stamp.
BMessage::Field* BMessage::findField(const char* name)
{
  // Renewed even if the name is not found or the caller then refuses the value, so a new stamp
  // means that the content may have changed, not that it has.
  fieldsChanged();
  return const_cast<Field*>(std::as_const(*this).findField(name));
}

const BMessage::Field* BMessage::findField(const char* name) const
{
  if (name == nullptr)
    return nullptr;
  // Names are unique within a message, so the first match is the only one. The search is linear
  // and keeps the fields in the order they were added.
  for (const auto& f : fFields)
    if (f->name == name)
      return f.get();
  return nullptr;
}

// --- Adding ----------------------------------------------------------------------------

template <typename T>
status_t BMessage::addValue(const char* name, type_code type, const T& value)
{
  // Passes the number as raw bytes in host order and marks a new field as fixed size.
  return AddData(name, type, &value, sizeof(T), true, 1);
}

status_t BMessage::AddString(const char* name, const char* value)
{
  if (value == nullptr)
    return B_BAD_VALUE;
  // The length includes the terminating zero, which AddData strips again: "abc" is passed as 4
  // bytes and stored as 3.
  return AddData(name, B_STRING_TYPE, value, ssize_t(strlen(value)) + 1, false, 1);
}

status_t BMessage::AddDouble(const char* name, double value) { return addValue(name, B_DOUBLE_TYPE, value); }
status_t BMessage::AddFloat(const char* name, float value) { return addValue(name, B_FLOAT_TYPE, value); }
status_t BMessage::AddInt16(const char* name, int16 value) { return addValue(name, B_INT16_TYPE, value); }
status_t BMessage::AddInt32(const char* name, int32 value) { return addValue(name, B_INT32_TYPE, value); }
status_t BMessage::AddInt64(const char* name, int64 value) { return addValue(name, B_INT64_TYPE, value); }
status_t BMessage::AddBool(const char* name, bool value)
{
  // Gives a value of exactly one byte, 0 or 1, whatever the size of bool on the platform.
  uint8 byte = value ? 1 : 0;
  return addValue(name, B_BOOL_TYPE, byte);
}

status_t BMessage::AddMessage(const char* name, const BMessage* message)
{
  if (name == nullptr || message == nullptr)
    return B_BAD_VALUE;
  Field* f = findField(name);
  if (f && f->type != B_MESSAGE_TYPE)
    return B_BAD_TYPE;
  auto copy = std::make_unique<BMessage>(*message); // before adding: message may be this
  if (f == nullptr) {
    // fixedSize stays false; parse() refuses that flag on a field of messages.
    auto field = std::make_unique<Field>();
    field->name = name;
    field->type = B_MESSAGE_TYPE;
    fFields.push_back(std::move(field));
    f = fFields.back().get();
  }
  f->messages.push_back(std::move(copy));
  return B_OK;
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                           bool isFixedSize, int32)
{
  if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
    return B_BAD_VALUE;
  // The bytes have to be a flattened message. It is parsed and stored as an object, since fields
  // of this type keep no raw items.
  if (type == B_MESSAGE_TYPE) {
    BMessage sub;
    status_t status = sub.Unflatten(static_cast<const char*>(data), numBytes);
    if (status != B_OK)
      return status;
    return AddMessage(name, &sub);
  }
  const char* bytes = static_cast<const char*>(data);
  size_t n = size_t(numBytes);
  // Stops at the first zero byte or after n bytes, so a string without a terminating zero is
  // accepted as well.
  if (type == B_STRING_TYPE)
    n = strnlen(bytes, n);
  size_t known = knownSize(type);
  // Also protects the look at bytes[0] below: a bool gets past here only with exactly one byte.
  if (known && n != known)
    return B_BAD_VALUE;
  if (type == B_BOOL_TYPE && uint8(bytes[0]) > 1)
    return B_BAD_VALUE;
  Field* f = findField(name);
  if (f) {
    if (f->type != type)
      return B_BAD_TYPE;
    // The first value decides whether the field is of fixed size; isFixedSize is ignored for later
    // ones. A value of another length would break the single stored item size.
    if (f->fixedSize && n != f->items.front().size())
      return B_BAD_VALUE;
  } else {
    // parse() refuses an item size of 0, so such a field could be flattened but not read back.
    if (isFixedSize && n == 0)
      return B_BAD_VALUE;
    auto field = std::make_unique<Field>();
    field->name = name;
    field->type = type;
    field->fixedSize = isFixedSize;
    fFields.push_back(std::move(field));
    f = fFields.back().get();
  }
  f->items.emplace_back(bytes, n);
  return B_OK;
}

// --- Finding ---------------------------------------------------------------------------

status_t BMessage::FindData(const char* name, type_code type, int32 index, const void** data,
                            ssize_t* numBytes) const
{
  if (name == nullptr || data == nullptr || numBytes == nullptr)
    return B_BAD_VALUE;
  const Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  // A nested message has no byte form in memory that could be pointed to; FindMessage() copies it
  // out instead.
  if (!typeMatches(type, f->type) || f->type == B_MESSAGE_TYPE)
    return B_BAD_TYPE;
  if (index < 0 || index >= f->count())
    return B_BAD_INDEX;
  // The caller gets a pointer into the field, not a copy, so it holds only until this field is
  // changed or removed. For strings the reported size includes the terminating zero: "movie.mp4"
  // has 9 characters and gives 10.
  const std::string& item = f->items[size_t(index)];
  *data = item.c_str();
  *numBytes = ssize_t(item.size()) + (f->type == B_STRING_TYPE ? 1 : 0);
  return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data,
                            ssize_t* numBytes) const
{
  return FindData(name, type, 0, data, numBytes);
}

namespace {
template <typename T>
status_t findNumber(const BMessage& m, const char* name, type_code type, int32 index, T* out)
{
  const void* data;
  ssize_t n;
  status_t status = m.FindData(name, type, index, &data, &n);
  if (status != B_OK)
    return status;
  if (n != ssize_t(sizeof(T)))
    return B_BAD_TYPE; // a B_ANY_TYPE query never reaches here: the type is exact
  // Copied instead of read through a cast pointer, because the bytes of a string need not be
  // aligned for T.
  memcpy(out, data, sizeof(T));
  return B_OK;
}

template <typename T>
T numberOrZero(const BMessage& m, const char* name, type_code type, int32 index)
{
  // Zero can stand for a missing field, another type, an index out of range or a stored zero.
  // Callers that must tell these apart use the overloads with a status.
  T value{};
  if (name == nullptr || findNumber(m, name, type, index, &value) != B_OK)
    return T{};
  return value;
}
} // namespace

const char* BMessage::FindString(const char* name, int32 index) const
{
  // Stays null when the search fails, because the overload writes its output only on success.
  const char* value = nullptr;
  FindString(name, index, &value);
  return value;
}
double BMessage::FindDouble(const char* name, int32 index) const { return numberOrZero<double>(*this, name, B_DOUBLE_TYPE, index); }
float BMessage::FindFloat(const char* name, int32 index) const { return numberOrZero<float>(*this, name, B_FLOAT_TYPE, index); }
int16 BMessage::FindInt16(const char* name, int32 index) const { return numberOrZero<int16>(*this, name, B_INT16_TYPE, index); }
int32 BMessage::FindInt32(const char* name, int32 index) const { return numberOrZero<int32>(*this, name, B_INT32_TYPE, index); }
int64 BMessage::FindInt64(const char* name, int32 index) const { return numberOrZero<int64>(*this, name, B_INT64_TYPE, index); }
bool BMessage::FindBool(const char* name, int32 index) const { return numberOrZero<uint8>(*this, name, B_BOOL_TYPE, index) != 0; }

status_t BMessage::FindString(const char* name, int32 index, const char** out) const
{
  if (out == nullptr)
    return B_BAD_VALUE;
  const void* data;
  ssize_t n;
  status_t status = FindData(name, B_STRING_TYPE, index, &data, &n);
  if (status == B_OK)
    *out = static_cast<const char*>(data);
  return status;
}
status_t BMessage::FindString(const char* name, const char** out) const { return FindString(name, 0, out); }
status_t BMessage::FindDouble(const char* name, int32 index, double* out) const
{
  return out ? findNumber(*this, name, B_DOUBLE_TYPE, index, out) : B_BAD_VALUE;
}
status_t BMessage::FindInt32(const char* name, int32 index, int32* out) const
{
  return out ? findNumber(*this, name, B_INT32_TYPE, index, out) : B_BAD_VALUE;
}

status_t BMessage::FindMessage(const char* name, BMessage* out) const { return FindMessage(name, 0, out); }

status_t BMessage::FindMessage(const char* name, int32 index, BMessage* out) const
{
  if (name == nullptr || out == nullptr)
    return B_BAD_VALUE;
  const Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  if (f->type != B_MESSAGE_TYPE)
    return B_BAD_TYPE;
  if (index < 0 || index >= f->count())
    return B_BAD_INDEX;
  *out = *f->messages[size_t(index)]; // assignment copes with out being a part of this
  return B_OK;
}

// --- Replacing -------------------------------------------------------------------------

status_t BMessage::ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes)
{
  // Replaces the first value only and leaves any others as they are. It does not create a field:
  // an unknown name is an error.
  if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
    return B_BAD_VALUE;
  Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  // B_ANY_TYPE accepts whatever the field holds, so the checks below go by the field's own type
  // and not by the argument.
  if (!typeMatches(type, f->type))
    return B_BAD_TYPE;
  if (f->type == B_MESSAGE_TYPE) {
    BMessage sub;
    status_t status = sub.Unflatten(static_cast<const char*>(data), numBytes);
    if (status != B_OK)
      return status;
    *f->messages.front() = sub;
    return B_OK;
  }
  const char* bytes = static_cast<const char*>(data);
  size_t n = size_t(numBytes);
  if (f->type == B_STRING_TYPE)
    n = strnlen(bytes, n);
  size_t known = knownSize(f->type);
  // A number keeps the size of its type, and a fixed-size field keeps one length even if it has a
  // single value.
  if ((known && n != known) || (f->fixedSize && n != f->items.front().size()))
    return B_BAD_VALUE;
  if (f->type == B_BOOL_TYPE && uint8(bytes[0]) > 1)
    return B_BAD_VALUE;
  f->items.front().assign(bytes, n);
  return B_OK;
}

namespace {
template <typename T>
status_t replaceItem(BMessage::Field* f, type_code type, int32 index, const T& value)
{
  // The callers pass the result of findField() unchecked, so an unknown name arrives here as null.
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  if (f->type != type)
    return B_BAD_TYPE;
  if (index < 0 || index >= f->count())
    return B_BAD_INDEX;
  std::string& item = f->items[size_t(index)]; // the type fixes the size: sizeof(T)
  item.resize(sizeof(T));
  memcpy(item.data(), &value, sizeof(T));
  return B_OK;
}
} // namespace

status_t BMessage::ReplaceString(const char* name, const char* value) { return ReplaceString(name, 0, value); }
status_t BMessage::ReplaceString(const char* name, int32 index, const char* value)
{
  if (name == nullptr || value == nullptr)
    return B_BAD_VALUE;
  Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  if (f->type != B_STRING_TYPE)
    return B_BAD_TYPE;
  if (index < 0 || index >= f->count())
    return B_BAD_INDEX;
  // In a fixed-size field all strings share one length: where the first has 3 characters, only
  // another of 3 is accepted.
  if (f->fixedSize && strlen(value) != f->items.front().size())
    return B_BAD_VALUE;
  f->items[size_t(index)].assign(value); // value may point into this item: assign copes
  return B_OK;
}
status_t BMessage::ReplaceDouble(const char* name, double value) { return ReplaceDouble(name, 0, value); }
status_t BMessage::ReplaceDouble(const char* name, int32 index, double value)
{
  // Separates a null name, B_BAD_VALUE, from an unknown one, which replaceItem reports as
  // B_NAME_NOT_FOUND.
  return name ? replaceItem(findField(name), B_DOUBLE_TYPE, index, value) : B_BAD_VALUE;
}
status_t BMessage::ReplaceFloat(const char* name, float value)
{
  return name ? replaceItem(findField(name), B_FLOAT_TYPE, 0, value) : B_BAD_VALUE;
}
status_t BMessage::ReplaceInt16(const char* name, int16 value)
{
  return name ? replaceItem(findField(name), B_INT16_TYPE, 0, value) : B_BAD_VALUE;
}
status_t BMessage::ReplaceInt32(const char* name, int32 value) { return ReplaceInt32(name, 0, value); }
status_t BMessage::ReplaceInt32(const char* name, int32 index, int32 value)
{
  return name ? replaceItem(findField(name), B_INT32_TYPE, index, value) : B_BAD_VALUE;
}
status_t BMessage::ReplaceInt64(const char* name, int64 value)
{
  return name ? replaceItem(findField(name), B_INT64_TYPE, 0, value) : B_BAD_VALUE;
}
status_t BMessage::ReplaceBool(const char* name, bool value)
{
  uint8 byte = value ? 1 : 0;
  return name ? replaceItem(findField(name), B_BOOL_TYPE, 0, byte) : B_BAD_VALUE;
}
status_t BMessage::ReplaceMessage(const char* name, const BMessage* message)
{
  return ReplaceMessage(name, 0, message);
}
status_t BMessage::ReplaceMessage(const char* name, int32 index, const BMessage* message)
{
  if (name == nullptr || message == nullptr)
    return B_BAD_VALUE;
  Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  if (f->type != B_MESSAGE_TYPE)
    return B_BAD_TYPE;
  if (index < 0 || index >= f->count())
    return B_BAD_INDEX;
  *f->messages[size_t(index)] = *message; // operator= copies first, so message may be this
  return B_OK;
}

// --- Enumerating -----------------------------------------------------------------------

int32 BMessage::CountNames(type_code type) const
{
  // Counts fields, not values: a field with three values adds one.
  int32 n = 0;
  for (const auto& f : fFields)
    if (typeMatches(type, f->type))
      ++n;
  return n;
}

bool BMessage::IsEmpty() const { return fFields.empty(); }

status_t BMessage::GetInfo(type_code type, int32 index, const char** name, type_code* typeFound,
                           int32* countFound) const
{
  if (index < 0)
    return B_BAD_INDEX;
  // The index counts only fields of the wanted type. With fields of type int32, string and int32,
  // index 1 for B_INT32_TYPE is the third field.
  int32 seen = 0;
  for (const auto& f : fFields) {
    if (!typeMatches(type, f->type))
      continue;
    if (seen++ == index) {
      // Each output may be null when the caller does not need it. The name points into the field
      // and lasts no longer than it does.
      if (name)
        *name = f->name.c_str();
      if (typeFound)
        *typeFound = f->type;
      if (countFound)
        *countFound = f->count();
      return B_OK;
    }
  }
  // Tells "no field of this type at all" from "fewer than asked for", so a caller can count the
  // index up until the answer is no longer B_OK.
  return seen == 0 ? B_BAD_TYPE : B_BAD_INDEX;
}

status_t BMessage::GetInfo(type_code type, int32 index, char** name, type_code* typeFound,
                           int32* countFound) const
{
  const char* found = nullptr;
  status_t status = GetInfo(type, index, &found, typeFound, countFound);
  // The const is dropped only for the signature; the text still belongs to the message and must
  // not be written to.
  if (status == B_OK && name)
    *name = const_cast<char*>(found);
  return status;
}

status_t BMessage::GetInfo(const char* name, type_code* typeFound, int32* countFound) const
{
  if (name == nullptr)
    return B_BAD_VALUE;
  const Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  if (typeFound)
    *typeFound = f->type;
  if (countFound)
    *countFound = f->count();
  return B_OK;
}

bool BMessage::HasField(const char* name, type_code type) const
{
  const Field* f = findField(name);
  return f && typeMatches(type, f->type);
}

// --- Removing --------------------------------------------------------------------------

status_t BMessage::RemoveName(const char* name)
{
  // Done by hand because this method does not go through the non-const findField().
  fieldsChanged();
  if (name == nullptr)
    return B_BAD_VALUE;
  for (auto it = fFields.begin(); it != fFields.end(); ++it) {
    if ((*it)->name == name) {
      fFields.erase(it);
      return B_OK;
    }
  }
  return B_NAME_NOT_FOUND;
}

status_t BMessage::RemoveData(const char* name, int32 index)
{
  if (name == nullptr)
    return B_BAD_VALUE;
  Field* f = findField(name);
  if (f == nullptr)
    return B_NAME_NOT_FOUND;
  if (index < 0 || index >= f->count())
    return B_BAD_INDEX;
  // Removing the only value removes the field, which upholds the rule that no field is empty.
  if (f->count() == 1)
    return RemoveName(name);
  if (f->type == B_MESSAGE_TYPE)
    f->messages.erase(f->messages.begin() + index);
  else
    f->items.erase(f->items.begin() + index);
  return B_OK;
}

status_t BMessage::MakeEmpty()
{
  fieldsChanged();
  fFields.clear();
  return B_OK;
}

// --- Flattening ------------------------------------------------------------------------

ssize_t BMessage::FlattenedSize() const { return ssize_t(BMessageCodec::size(*this, 0)); }

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
  if (buffer == nullptr)
    return B_BAD_VALUE;
  // Measuring comes first: it yields the total that the header needs and refuses messages that are
  // nested too deeply or too long before a byte is written.
  int64 needed = BMessageCodec::size(*this, 0);
  if (needed < 0)
    return status_t(needed);
  if (size < needed)
    return B_BAD_VALUE;
  Writer<BufferSink> w{BufferSink{buffer}};
  BMessageCodec::write(*this, w, uint32(needed));
  return B_OK;
}

status_t BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
  if (stream == nullptr)
    return B_BAD_VALUE;
  int64 needed = BMessageCodec::size(*this, 0);
  if (needed < 0)
    return status_t(needed);
  // A message of 45 bytes gets a staging buffer of 45, and one of several megabytes gets 64 KiB.
  StreamState state{stream, std::min<size_t>(size_t(needed), StreamState::kMaxSize)};
  Writer<StreamSink> w{StreamSink{&state}};
  BMessageCodec::write(*this, w, uint32(needed));
  // The last bytes are usually still staged, so status and written are final only after this.
  state.flush();
  // Reported after a failure too, so the caller learns how much the stream took.
  if (size)
    *size = ssize_t(state.written);
  return state.status;
}

status_t BMessage::Unflatten(const char* buffer, ssize_t size)
{
  fieldsChanged();
  // Parsing into a separate message keeps half-read fields out of this one, and lets buffer point
  // into this message's own data. A failure leaves this message empty, not as it was.
  BMessage parsed;
  status_t status = B_BAD_VALUE;
  if (buffer != nullptr && size >= 0) {
    try {
      status = BMessageCodec::parse(parsed, reinterpret_cast<const uint8*>(buffer), size_t(size),
                                    0, false);
    } catch (const std::bad_alloc&) {
      status = B_NO_MEMORY;
    }
  }
  if (status != B_OK) {
    what = 0;
    fFields.clear();
    return status;
  }
  what = parsed.what;
  fFields.swap(parsed.fFields);
  return B_OK;
}

status_t BMessage::Unflatten(BDataIO* stream)
{
  fieldsChanged();
  // Every failure ends the same way as in the buffer overload: the command code is 0 and no field
  // is left.
  auto fail = [this](status_t status) {
    what = 0;
    fFields.clear();
    return status;
  };
  if (stream == nullptr)
    return fail(B_BAD_VALUE);
  // The header first: it carries the total length. The rest is read in chunks that grow
  // with what has actually arrived, so a header claiming a huge length allocates no
  // more than about twice the bytes the stream really delivers.
  std::vector<char> data(kHeaderSize);
  status_t status = stream->ReadExactly(data.data(), kHeaderSize);
  // A stream that ends within the header is damaged data for the caller; other stream errors are
  // passed on as they are.
  if (status != B_OK)
    return fail(status == B_PARTIAL_READ ? B_BAD_DATA : status);
  Header h;
  status = readHeader(reinterpret_cast<const uint8*>(data.data()), kHeaderSize, &h);
  if (status != B_OK)
    return fail(status);
  // A positioned stream tells how many bytes remain; when they cover the claimed length,
  // the whole message is read at once, otherwise it certainly fails short.
  size_t firstChunk = 64 * 1024;
  if (auto* positioned = dynamic_cast<BPositionIO*>(stream)) {
    off_t end = 0;
    off_t at = positioned->Position();
    if (at >= 0 && positioned->GetSize(&end) == B_OK && end >= at) {
      // The position is already behind the header, so only the rest is compared. readHeader() has
      // made sure that total is at least the header's size, so the subtraction cannot wrap.
      if (uint64(end - at) < h.total - kHeaderSize)
        return fail(B_BAD_DATA);
      firstChunk = h.total;
    }
  }
  try {
    size_t have = kHeaderSize;
    while (have < h.total) {
      // Without a known stream length the first chunk is at most 65536 bytes, which makes 65556
      // with the header; the next is at most 65556, and so on, doubling until the total is
      // reached.
      size_t chunk = std::min<size_t>(h.total - have, std::max(have, firstChunk));
      data.resize(have + chunk);
      status = stream->ReadExactly(data.data() + have, chunk);
      if (status != B_OK)
        return fail(status == B_PARTIAL_READ ? B_BAD_DATA : status);
      have += chunk;
    }
  } catch (const std::bad_alloc&) {
    return fail(B_NO_MEMORY);
  }
  // The buffer now holds the header and everything after it, exactly total bytes, and is parsed
  // from the start.
  return Unflatten(data.data(), ssize_t(data.size()));
}

// --- Comparing and printing ------------------------------------------------------------

bool BMessage::operator==(const BMessage& other) const
{
  // Fields are compared in order, so the same fields added in another order make a different
  // message. Stamps and the fixed-size flag play no part.
  if (what != other.what || fFields.size() != other.fFields.size())
    return false;
  for (size_t i = 0; i < fFields.size(); ++i) {
    const Field& a = *fFields[i];
    const Field& b = *other.fFields[i];
    if (a.name != b.name || a.type != b.type || a.count() != b.count())
      return false;
    // Numbers are compared by their bytes: 0.0 and -0.0 differ, while a NaN equals one with the
    // same bits.
    if (a.type == B_MESSAGE_TYPE) {
      for (size_t k = 0; k < a.messages.size(); ++k)
        if (!(*a.messages[k] == *b.messages[k]))
          return false;
    } else if (a.items != b.items) {
      return false;
    }
  }
  return true;
}

namespace {

std::string codeText(uint32 code)
{
  // The highest byte comes first: 0x5f515251 gives '_QRQ' in quotes. A single unprintable byte
  // turns the whole code into hexadecimal, so 1 gives 0x00000001.
  char text[5] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
  for (int i = 0; i < 4; ++i)
    if (uint8(text[i]) < 0x20 || uint8(text[i]) > 0x7e) {
      char number[16];
      snprintf(number, sizeof number, "0x%08" PRIx32, code);
      return number;
    }
  return std::string("'") + text + "'";
}

} // namespace

// Declared ahead because printField() and printMessage() call each other for nested messages.
static void printMessage(const BMessage& m, int indent);

static void printField(const BMessage& m, const char* name, type_code type, int32 count, int indent)
{
  for (int32 k = 0; k < count; ++k) {
    // An empty string printed with a width of indent + 2 gives that many spaces.
    printf("%*s%s[%d] (%s): ", indent + 2, "", name, int(k), codeText(type).c_str());
    const void* data = nullptr;
    ssize_t n = 0;
    if (type == B_MESSAGE_TYPE) {
      BMessage sub;
      m.FindMessage(name, k, &sub);
      printf("\n");
      printMessage(sub, indent + 4);
      continue;
    }
    // The status can be ignored, as printMessage() passes a name, type and count that GetInfo()
    // has just reported.
    m.FindData(name, type, k, &data, &n);
    const char* bytes = static_cast<const char*>(data);
    // The copies below use fixed lengths, which holds because values of these types are stored
    // only with their exact size.
    switch (type) {
    case B_STRING_TYPE: printf("\"%s\"\n", bytes); break;
    case B_INT32_TYPE: { int32 v; memcpy(&v, bytes, 4); printf("%d\n", int(v)); break; }
    case B_INT16_TYPE: { int16 v; memcpy(&v, bytes, 2); printf("%d\n", int(v)); break; }
    case B_INT8_TYPE: printf("%d\n", int(int8(bytes[0]))); break;
    case B_INT64_TYPE: { int64 v; memcpy(&v, bytes, 8); printf("%lld\n", (long long)v); break; }
    // 17 significant digits for a double, and 9 for a float, are enough to read back the same
    // value.
    case B_DOUBLE_TYPE: { double v; memcpy(&v, bytes, 8); printf("%.17g\n", v); break; }
    case B_FLOAT_TYPE: { float v; memcpy(&v, bytes, 4); printf("%.9g\n", double(v)); break; }
    case B_BOOL_TYPE: printf("%s\n", bytes[0] ? "true" : "false"); break;
    default: printf("%zd bytes\n", n); break;
    }
  }
}

static void printMessage(const BMessage& m, int indent)
{
  printf("%*sBMessage(%s) {\n", indent, "", codeText(m.what).c_str());
  const char* name;
  type_code type;
  int32 count;
  // Walks all fields by a rising index; the first answer other than B_OK, also for an empty
  // message, ends the loop.
  for (int32 i = 0; m.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; ++i)
    printField(m, name, type, count, indent);
  printf("%*s}\n", indent, "");
}

void BMessage::PrintToStream() const { printMessage(*this, 0); }
