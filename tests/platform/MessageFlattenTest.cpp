// Flattened form: round trips, the documented byte layout, and hostile input.
#include "DataIO.h"
#include "Message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

// --- Largest single allocation, to check that hostile lengths allocate nothing big. ----
// The replacement pairs malloc with free throughout; GCC cannot see that across calls.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
// Largest size asked for since a test last set this to 0. It counts the whole program, since the
// operators below replace the global ones, and it is atomic because any thread may allocate.
std::atomic<size_t> gLargestAllocation{0};
}

namespace {
// The size is noted before memory is requested, so a huge request counts even if it fails. Failure
// returns null; the callers decide whether to throw.
void* trackedAllocation(size_t size, size_t alignment)
{
  size_t seen = gLargestAllocation.load(std::memory_order_relaxed);
  // Keeps the maximum without a lock. When the exchange fails, `seen` is reloaded with the current
  // value, so the loop ends as soon as the size is stored or another thread has stored one at
  // least as large.
  while (size > seen && !gLargestAllocation.compare_exchange_weak(seen, size)) {
  }
  // The plain forms pass alignment 0 and so end up here. malloc(0) may return null, which operator
  // new would take for a failure, hence the minimum of 1 byte.
  if (alignment <= alignof(std::max_align_t))
    return std::malloc(size ? size : 1);
  // aligned_alloc expects a size that is a multiple of the alignment: 100 bytes at alignment 64
  // become 163 / 64 × 64 = 128. A size of 0 stays 0 after rounding and is replaced by one full
  // alignment unit.
  size_t rounded = (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}
} // namespace

// Every form of operator new and delete is replaced, so that all pairs match.
void* operator new(size_t size)
{
  if (void* p = trackedAllocation(size, 0))
    return p;
  throw std::bad_alloc();
}
// Going through the single form keeps the throwing behaviour. The nothrow forms call
// trackedAllocation directly and pass a null on.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return trackedAllocation(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return trackedAllocation(size, 0); }
void* operator new(size_t size, std::align_val_t a)
{
  if (void* p = trackedAllocation(size, size_t(a)))
    return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t a) { return operator new(size, a); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
  return trackedAllocation(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
  return trackedAllocation(size, size_t(a));
}
// free takes memory from malloc and from aligned_alloc alike, so every form of delete can ignore
// the size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// FlattenedSize is negative for a message that cannot be flattened. EXPECT_GT does not stop the
// function, so the size is raised to 0 before it is converted to size_t, where a negative number
// would become enormous.
std::vector<char> flatten(const BMessage& m)
{
  ssize_t size = m.FlattenedSize();
  EXPECT_GT(size, 0);
  std::vector<char> bytes(size_t(std::max<ssize_t>(size, 0)));
  EXPECT_EQ(m.Flatten(bytes.data(), size), B_OK);
  return bytes;
}

// The sample for the round-trip and damage tests. It has fields with one and with several values,
// empty strings and data, extreme numbers, raw bytes with zeros in them, and messages nested two
// levels below the top.
BMessage everyType()
{
  // The nested messages are built from the inside out, so that each is complete before it is added
  // to the next.
  BMessage inner(four_char_code("innr"));
  inner.AddString("INNERTEXT", "deep");
  inner.AddDouble("X", -0.125);
  BMessage innermost(four_char_code("most"));
  innermost.AddInt32("LEVEL", 3);
  inner.AddMessage("NESTED", &innermost);

  BMessage m(four_char_code("meup"));
  m.AddString("ADDONNAME", "OneColor");
  m.AddString("ADDONNAME", "");
  m.AddString("FORMULAR", "sin(X)*0.5+0.5");
  m.AddDouble("FRAMESPERSECOND", 25.0);
  m.AddDouble("FRAMESPERSECOND", -1e300);
  m.AddFloat("F", 3.5f);
  m.AddInt16("SHORT", -2);
  m.AddInt32("WIDTH", 640);
  m.AddInt32("WIDTH", -1);
  m.AddInt64("BIG", -(int64(1) << 62));
  m.AddBool("YES", true);
  m.AddBool("YES", false);
  m.AddMessage("FILLCOLOR", &inner);
  m.AddMessage("FILLCOLOR", &innermost);
  unsigned char raw[] = {0, 1, 2, 255, 0};
  m.AddData("BUFFER", B_ANY_TYPE, raw, sizeof raw, true, 1);
  m.AddData("BUFFER", B_ANY_TYPE, raw + 0, sizeof raw, true, 1);
  // A field of variable size with values of 2, 0 and 5 bytes. The empty one in the middle shows
  // whether the sizes are kept value by value.
  m.AddData("VAR", B_RAW_TYPE, raw, 2, false);
  m.AddData("VAR", B_RAW_TYPE, raw, 0, false);
  m.AddData("VAR", B_RAW_TYPE, raw, 5, false);
  m.AddData("CUSTOM", four_char_code("CLMO"), raw, 3, true);
  return m;
}

// Little-endian byte builder for hand-made (hostile) input.
struct Bytes {
  std::vector<char> b;
  Bytes& u32(uint32 v)
  {
    // The lowest byte goes first: 0x01020304 becomes 04 03 02 01.
    for (int i = 0; i < 4; ++i)
      b.push_back(char(v >> (8 * i)));
    return *this;
  }
  Bytes& u16(uint16 v)
  {
    b.push_back(char(v));
    b.push_back(char(v >> 8));
    return *this;
  }
  // Adds the characters alone, with neither length nor closing zero; where the format wants a
  // length, the caller writes it first.
  Bytes& str(const std::string& s)
  {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& raw(const std::vector<char>& more)
  {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  // Always 20 bytes: four of magic, version and flags of two each, then total, `what` and field
  // count of four each. The total is meant to include these 20 bytes.
  Bytes& header(uint32 total, uint32 what, uint32 fields)
  {
    return str("TXMG").u16(1).u16(0).u32(total).u32(what).u32(fields);
  }
};

// One message holding `inner` (a flattened message) as its only sub-message.
std::vector<char> wrap(const std::vector<char>& inner)
{
  // Header 20, field head 16 (type, flags, value count, name length), name 1, value size 4, then
  // the inner bytes. A bare 20-byte message therefore grows to 61.
  uint32 total = uint32(20 + 16 + 1 + 4 + inner.size());
  return Bytes()
    .header(total, 0, 1)
    .u32(B_MESSAGE_TYPE).u32(0).u32(1).u32(1).str("M")
    .u32(uint32(inner.size())).raw(inner)
    .b;
}

// The message is given content first, so that the checks for an empty result prove that a failed
// Unflatten clears what was there. The message can be used again afterwards.
void expectRejected(BMessage& m, const char* data, size_t size)
{
  m.what = 77;
  m.AddInt32("STALE", 1);
  EXPECT_NE(m.Unflatten(data, ssize_t(size)), B_OK);
  EXPECT_EQ(m.what, 0u);
  EXPECT_TRUE(m.IsEmpty());
}

} // namespace

TEST(MessageFlatten, RoundTripEveryTypeThroughBuffer)
{
  BMessage m = everyType();
  std::vector<char> bytes = flatten(m);
  BMessage back;
  // Unflatten replaces the content rather than adding to it, so this field has to be gone
  // afterwards.
  back.AddInt32("OLD", 1);
  ASSERT_EQ(back.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
  EXPECT_TRUE(back == m);
  EXPECT_FALSE(back.HasField("OLD"));
  EXPECT_EQ(back.what, four_char_code("meup"));
  EXPECT_STREQ(back.FindString("FORMULAR"), "sin(X)*0.5+0.5");
  EXPECT_STREQ(back.FindString("ADDONNAME", 1), "");
  EXPECT_EQ(back.FindDouble("FRAMESPERSECOND", 1), -1e300);
  EXPECT_EQ(back.FindInt64("BIG"), -(int64(1) << 62));
  EXPECT_FALSE(back.FindBool("YES", 1));
  BMessage inner, innermost;
  ASSERT_EQ(back.FindMessage("FILLCOLOR", &inner), B_OK);
  ASSERT_EQ(inner.FindMessage("NESTED", &innermost), B_OK);
  EXPECT_EQ(innermost.FindInt32("LEVEL"), 3);
  const void* data;
  ssize_t size;
  // Index 1 is the empty value between two others; it has to come back as a value of size 0, not
  // disappear.
  ASSERT_EQ(back.FindData("VAR", B_RAW_TYPE, 1, &data, &size), B_OK);
  EXPECT_EQ(size, 0);
  // Field order and types survive.
  const char* a;
  const char* b;
  type_code ta, tb;
  int32 ca, cb;
  for (int32 i = 0; i < m.CountNames(B_ANY_TYPE); ++i) {
    ASSERT_EQ(m.GetInfo(B_ANY_TYPE, i, &a, &ta, &ca), B_OK);
    ASSERT_EQ(back.GetInfo(B_ANY_TYPE, i, &b, &tb, &cb), B_OK);
    EXPECT_STREQ(a, b);
    EXPECT_EQ(ta, tb);
    EXPECT_EQ(ca, cb);
  }
  // Flattening again gives the same bytes.
  EXPECT_EQ(flatten(back), bytes);
}

TEST(MessageFlatten, RoundTripThroughStream)
{
  // The second message is appended at the position where the first one ended, and the stream is
  // then rewound to read both. If the first read took even one byte too many, the second would
  // start in the wrong place.
  BMessage m = everyType();
  BMallocIO io;
  ssize_t written = -1;
  ASSERT_EQ(m.Flatten(&io, &written), B_OK);
  EXPECT_EQ(written, m.FlattenedSize());
  EXPECT_EQ(io.BufferLength(), size_t(written));
  // Two messages back to back: each read stops at its own end.
  BMessage second(four_char_code("2nd "));
  second.AddString("S", "t");
  ASSERT_EQ(second.Flatten(&io), B_OK);
  io.Seek(0, SEEK_SET);
  BMessage back, back2;
  ASSERT_EQ(back.Unflatten(&io), B_OK);
  EXPECT_EQ(io.Position(), written);
  ASSERT_EQ(back2.Unflatten(&io), B_OK);
  EXPECT_TRUE(back == m);
  EXPECT_TRUE(back2 == second);
  BMessage none;
  EXPECT_NE(none.Unflatten(&io), B_OK); // end of stream
}

TEST(MessageFlatten, EmptyMessageAndLargeRawField)
{
  BMessage empty;
  std::vector<char> bytes = flatten(empty);
  // Without fields only the header is left.
  EXPECT_EQ(bytes.size(), 20u);
  BMessage back(four_char_code("xxxx"));
  ASSERT_EQ(back.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
  EXPECT_TRUE(back == empty);

  std::vector<char> big(1 << 20);
  // The fixed seed gives the same megabyte of content in every run.
  std::mt19937 rng(7);
  for (char& c : big)
    c = char(rng());
  BMessage m;
  m.AddData("BUFFER", B_ANY_TYPE, big.data(), ssize_t(big.size()));
  bytes = flatten(m);
  ASSERT_EQ(back.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
  const void* data;
  ssize_t size;
  ASSERT_EQ(back.FindData("BUFFER", B_ANY_TYPE, &data, &size), B_OK);
  // This has to stop the test on a mismatch, because memcmp reads big.size() bytes from both
  // sides.
  ASSERT_EQ(size_t(size), big.size());
  EXPECT_EQ(memcmp(data, big.data(), big.size()), 0);
}

TEST(MessageFlatten, DocumentedByteLayout)
{
  BMessage m(four_char_code("abcd"));
  m.AddInt32("A", 0x01020304);
  m.AddString("S", "hi");
  // The number has flag 1, a fixed size, and takes 16 + 1 + 4 + 4 = 25 bytes. The string has flag
  // 0 and takes 23, without a closing zero. With the header the total is 68, the 44 in the hex
  // text below.
  std::vector<char> expected = Bytes()
    .header(20 + (16 + 1 + 4 + 4) + (16 + 1 + 4 + 2), four_char_code("abcd"), 2)
    .u32(B_INT32_TYPE).u32(1).u32(1).u32(1).str("A").u32(4).u32(0x01020304)
    .u32(B_STRING_TYPE).u32(0).u32(1).u32(1).str("S").u32(2).str("hi")
    .b;
  EXPECT_EQ(flatten(m), expected);
  // The example printed in docs/message-format.md.
  const char* documented =
    "54584D47" "0100" "0000" "44000000" "64636261" "02000000"
    "474E4F4C" "01000000" "01000000" "01000000" "41" "04000000" "04030201"
    "52545343" "00000000" "01000000" "01000000" "53" "02000000" "6869";
  std::string hex;
  for (char c : flatten(m)) {
    char two[3];
    // The cast to uint8 keeps a char above 127 from being sign-extended to eight digits, of which
    // the small buffer would keep only the first two.
    snprintf(two, sizeof two, "%02X", unsigned(uint8(c)));
    hex += two;
  }
  // Type codes and `what` are stored as numbers, so their letters appear back to front: "abcd"
  // reads 64636261. The magic is written as plain characters and keeps its order.
  EXPECT_EQ(hex, documented);
}

TEST(MessageFlatten, TrailingBytesAfterAMessageAreIgnored)
{
  BMessage m = everyType();
  std::vector<char> bytes = flatten(m);
  // The total in the header still gives the old length, and that decides where the message ends.
  bytes.resize(bytes.size() + 13, 'z');
  BMessage back;
  ASSERT_EQ(back.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
  EXPECT_TRUE(back == m);
}

TEST(MessageFlatten, EveryTruncationFailsAndLeavesEmpty)
{
  std::vector<char> bytes = flatten(everyType());
  // Runs from no bytes at all to one byte short. The header keeps the full length, so the total
  // never matches what is there.
  for (size_t n = 0; n < bytes.size(); ++n) {
    BMessage m;
    // A fresh copy of exactly n bytes, so that ASan sees any read past the end.
    std::vector<char> cut(bytes.begin(), bytes.begin() + ptrdiff_t(n));
    expectRejected(m, cut.data(), cut.size());
    // Same through a stream that ends early.
    BMemoryIO io(static_cast<const void*>(cut.data()), cut.size());
    // The message is empty after the first rejection. It needs content again, or the stream check
    // would pass without anything having been cleared.
    m.AddInt32("STALE", 1);
    EXPECT_NE(m.Unflatten(&io), B_OK) << n;
    EXPECT_TRUE(m.IsEmpty());
  }
}

TEST(MessageFlatten, TruncationWithPatchedLengthFails)
{
  // Cut the bytes and fix up the total length so that only the field data is short.
  std::vector<char> bytes = flatten(everyType());
  // Starts at 20 so that the header is complete and bytes 8 to 11, which hold the total, can be
  // overwritten.
  for (size_t n = 20; n < bytes.size(); ++n) {
    std::vector<char> cut(bytes.begin(), bytes.begin() + ptrdiff_t(n));
    // With a total that matches the cut, the length check passes and the shortage has to be
    // noticed while the fields are read.
    uint32 total = uint32(n);
    for (int i = 0; i < 4; ++i)
      cut[8 + size_t(i)] = char(total >> (8 * i));
    BMessage m;
    expectRejected(m, cut.data(), cut.size());
  }
}

TEST(MessageFlatten, RandomAndBitFlippedInputNeverCrashes)
{
  std::vector<char> valid = flatten(everyType());
  // A fixed seed makes a failing round repeatable.
  std::mt19937 rng(12345);
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::vector<char> bytes = valid;
    // One to four changes a round, each either a single flipped bit or a whole new byte, which may
    // happen to equal the old one.
    int flips = 1 + int(rng() % 4);
    for (int k = 0; k < flips; ++k) {
      size_t at = rng() % bytes.size();
      if (rng() % 2)
        bytes[at] = char(bytes[at] ^ char(1 << (rng() % 8)));
      else
        bytes[at] = char(rng());
    }
    // Every third round is also cut, to any length from 0 up to the full one.
    if (round % 3 == 0)
      bytes.resize(rng() % (bytes.size() + 1));
    BMessage m;
    status_t status = m.Unflatten(bytes.data(), ssize_t(bytes.size()));
    if (status == B_OK) {
      ++accepted; // a flip inside a value is still a valid message; it must re-flatten
      std::vector<char> again = flatten(m);
      BMessage twice;
      // What was accepted must be stable: flattened and read once more, it gives an equal message.
      EXPECT_EQ(twice.Unflatten(again.data(), ssize_t(again.size())), B_OK);
      EXPECT_TRUE(twice == m);
    } else {
      EXPECT_TRUE(m.IsEmpty());
      EXPECT_EQ(m.what, 0u);
    }
  }
  for (int round = 0; round < 2000; ++round) {
    std::vector<char> bytes(rng() % 200);
    for (char& c : bytes)
      c = char(rng());
    // Purely random bytes would hardly get past the magic, so every second round with at least 8
    // bytes gets a valid start to bring the field reader into play.
    if (bytes.size() >= 8 && round % 2 == 0) { // a plausible header over random content
      memcpy(bytes.data(), "TXMG\x01\x00\x00\x00", 8);
      uint32 total = uint32(bytes.size());
      // The bound matters for 8 to 11 bytes, where the total does not fit: with 10 bytes only its
      // two lower bytes are written.
      for (int i = 0; i < 4 && 8 + size_t(i) < bytes.size(); ++i)
        bytes[8 + size_t(i)] = char(total >> (8 * i));
    }
    BMessage m;
    if (m.Unflatten(bytes.data(), ssize_t(bytes.size())) != B_OK) {
      EXPECT_TRUE(m.IsEmpty());
    }
  }
  // If every damaged input were accepted, the checks for a clean rejection would never have run.
  EXPECT_LT(accepted, 3000);
}

TEST(MessageFlatten, BadHeaders)
{
  // A message without fields is 20 bytes, so its total fits in the lowest byte at offset 8, and
  // changing that one byte to 19 or 21 is enough.
  std::vector<char> good = flatten(BMessage(four_char_code("abcd")));
  BMessage m;
  // Each call starts from a fresh copy, so exactly one byte is wrong at a time.
  auto patched = [&](size_t at, char value) {
    std::vector<char> b = good;
    b[at] = value;
    return b;
  };
  std::vector<char> b = patched(0, 'X');
  expectRejected(m, b.data(), b.size()); // magic
  b = patched(4, 2);
  expectRejected(m, b.data(), b.size()); // version
  b = patched(6, 1);
  expectRejected(m, b.data(), b.size()); // reserved flags
  b = patched(8, 19);
  expectRejected(m, b.data(), b.size()); // total below the header size
  b = patched(8, 21);
  expectRejected(m, b.data(), b.size()); // total beyond the buffer
  expectRejected(m, nullptr, 20);
  // The -1 becomes a huge size_t on the way in and turns back into -1 where expectRejected
  // converts it to ssize_t.
  expectRejected(m, good.data(), -1);
}

TEST(MessageFlatten, HostileCountsAllocateNothingLarge)
{
  struct Case {
    const char* what;
    std::vector<char> bytes;
  };
  // In all cases but the last the total agrees with the bytes given, so the length check passes
  // and the false count or size itself has to be noticed. Each must be compared with the bytes
  // that are left before memory is reserved for it.
  std::vector<Case> cases;
  cases.push_back({"field count", Bytes().header(60, 0, 0xffffffff).raw(std::vector<char>(40)).b});
  cases.push_back({"value count, variable",
                   Bytes().header(20 + 16 + 1 + 4, 0, 1)
                     .u32(B_RAW_TYPE).u32(0).u32(0xffffffff).u32(1).str("N").u32(0).b});
  // Values of fixed size share one size entry. 0x7fffffff values of 1 byte would take about 2 GB,
  // while a single byte follows.
  cases.push_back({"value count, fixed",
                   Bytes().header(20 + 16 + 1 + 5, 0, 1)
                     .u32(B_RAW_TYPE).u32(1).u32(0x7fffffff).u32(1).str("N").u32(1).str("x").b});
  cases.push_back({"value size",
                   Bytes().header(20 + 16 + 1 + 4, 0, 1)
                     .u32(B_RAW_TYPE).u32(0).u32(1).u32(1).str("N").u32(0xfffffff0).b});
  cases.push_back({"name length",
                   Bytes().header(20 + 16, 0, 1)
                     .u32(B_RAW_TYPE).u32(0).u32(1).u32(0xfffffff0).b});
  cases.push_back({"message count",
                   Bytes().header(20 + 16 + 1 + 4, 0, 1)
                     .u32(B_MESSAGE_TYPE).u32(0).u32(0xffffffff).u32(1).str("N").u32(20).b});
  cases.push_back({"total length", Bytes().header(0xffffffff, 0, 0).b});
  for (const Case& c : cases) {
    // Reset just before the call, so that building the cases is not counted.
    gLargestAllocation = 0;
    BMessage m;
    expectRejected(m, c.bytes.data(), c.bytes.size());
    EXPECT_LT(gLargestAllocation.load(), size_t(4096)) << c.what;

    // The same through a stream: a header claiming ~4 GB over a few bytes.
    gLargestAllocation = 0;
    BMemoryIO io(static_cast<const void*>(c.bytes.data()), c.bytes.size());
    EXPECT_NE(m.Unflatten(&io), B_OK);
    EXPECT_TRUE(m.IsEmpty());
    // The limit is wider than for a buffer, because a reader may reserve some room before it knows
    // how much the stream will deliver.
    EXPECT_LT(gLargestAllocation.load(), size_t(256 * 1024)) << c.what;
  }
}

TEST(MessageFlatten, StreamClaimingHugeLengthReadsOnlyWhatArrives)
{
  std::vector<char> bytes = Bytes().header(0xfffffff0, 0, 0).b;
  bytes.resize(300000, 0); // far less than claimed
  gLargestAllocation = 0;
  BMemoryIO io(static_cast<const void*>(bytes.data()), bytes.size());
  BMessage m;
  EXPECT_NE(m.Unflatten(&io), B_OK);
  EXPECT_TRUE(m.IsEmpty());
  // Four times the 300000 bytes is 1.2 million, which leaves room for a buffer that grows in steps
  // but not for the nearly 4.3 billion bytes claimed.
  EXPECT_LT(gLargestAllocation.load(), size_t(4) * bytes.size());
}

TEST(MessageFlatten, NestingDepthIsBounded)
{
  // 64 levels below the top are fine both ways; 65 are refused by Flatten.
  BMessage chain;
  chain.AddInt32("LEAF", 1);
  // Every round puts the chain one level deeper, so after 64 rounds the message with LEAF lies 64
  // levels below the top.
  for (int level = 0; level < 64; ++level) {
    BMessage outer;
    outer.AddMessage("M", &chain);
    chain = outer;
  }
  std::vector<char> bytes = flatten(chain);
  BMessage back;
  ASSERT_EQ(back.Unflatten(bytes.data(), ssize_t(bytes.size())), B_OK);
  EXPECT_TRUE(back == chain);
  BMessage deeper;
  deeper.AddMessage("M", &chain);
  // The depth is already refused when the size is computed, and a negative value reports it.
  EXPECT_LT(deeper.FlattenedSize(), 0);
  char buffer[16];
  EXPECT_NE(deeper.Flatten(buffer, sizeof buffer), B_OK);

  // Hand-made input nested 1000 deep is rejected without exhausting the stack.
  std::vector<char> nested = Bytes().header(20, 0, 0).b;
  // Each wrap adds 41 bytes, so the input ends at only 41020. Its lengths are all consistent,
  // which leaves the depth as the reason to refuse it.
  for (int level = 0; level < 1000; ++level)
    nested = wrap(nested);
  BMessage m;
  expectRejected(m, nested.data(), nested.size());
}

TEST(MessageFlatten, StructuralCorruption)
{
  BMessage m;
  // Two fields with one name.
  std::vector<char> dup = Bytes().header(20 + 2 * 25, 0, 2)
    .u32(B_INT32_TYPE).u32(1).u32(1).u32(1).str("A").u32(4).u32(1)
    .u32(B_INT32_TYPE).u32(1).u32(1).u32(1).str("A").u32(4).u32(2).b;
  // Both fields are well formed, 25 bytes each, so only the repeated name can be the cause.
  expectRejected(m, dup.data(), dup.size());
  // An int32 of 3 bytes; a bool of value 2; a string holding a zero byte; zero values.
  std::vector<char> shortInt = Bytes().header(20 + 16 + 1 + 4 + 3, 0, 1)
    .u32(B_INT32_TYPE).u32(0).u32(1).u32(1).str("A").u32(3).str("abc").b;
  // The stated size of 3 matches the bytes present; it is the type that demands 4.
  expectRejected(m, shortInt.data(), shortInt.size());
  std::vector<char> badBool = Bytes().header(20 + 16 + 1 + 4 + 1, 0, 1)
    .u32(B_BOOL_TYPE).u32(1).u32(1).u32(1).str("A").u32(1).str("\x02").b;
  expectRejected(m, badBool.data(), badBool.size());
  // The explicit length 3 is needed because a std::string made from the bare literal would stop at
  // the zero.
  std::vector<char> zeroInString = Bytes().header(20 + 16 + 1 + 4 + 3, 0, 1)
    .u32(B_STRING_TYPE).u32(0).u32(1).u32(1).str("A").u32(3).str(std::string("a\0b", 3)).b;
  expectRejected(m, zeroInString.data(), zeroInString.size());
  std::vector<char> noValues = Bytes().header(20 + 16 + 1 + 4, 0, 1)
    .u32(B_RAW_TYPE).u32(0).u32(0).u32(1).str("A").u32(0).b;
  expectRejected(m, noValues.data(), noValues.size());
  // Unknown field flags; a nested message whose length disagrees with its slot.
  std::vector<char> flags = Bytes().header(20 + 16 + 1 + 4 + 1, 0, 1)
    .u32(B_RAW_TYPE).u32(6).u32(1).u32(1).str("A").u32(1).str("x").b;
  // 6 leaves the bit for fixed size unset and sets two others.
  expectRejected(m, flags.data(), flags.size());
  std::vector<char> inner = Bytes().header(20, 0, 0).b;
  inner.push_back(0); // 21 bytes in a slot, but the inner message says 20
  std::vector<char> slack = wrap(inner);
  // After a message at the top level an extra byte is ignored, as tested above, but inside a slot
  // the lengths have to agree exactly.
  expectRejected(m, slack.data(), slack.size());
}
