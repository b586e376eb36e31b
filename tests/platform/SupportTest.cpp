/*
 * Covers the small support classes that other code builds on: BList, BString, the in-memory
 * streams, BArchivable, and the error and timing functions. The tests need no files or fixture; a
 * test creates its own objects and checks exact results, above all at the edges. Out-of-range
 * reads tend to answer with a neutral value such as null or zero, while stream errors come back as
 * negative status codes in place of a byte count or position. Several casts are there to choose
 * between overloads and cannot be dropped freely.
 */
#include "Archivable.h"
#include "DataIO.h"
#include "List.h"
#include "Message.h"
#include "OS.h"
#include "String.h"

#include <gtest/gtest.h>

#include <cstring>

// --- BList -----------------------------------------------------------------------------

TEST(List, AddRemoveAndLookUp)
{
  int a = 1, b = 2, c = 3;
  // 20 only reserves room: the list still starts with no items. It stores the bare pointers, so a,
  // b and c remain owned by the test.
  BList list(20);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.FirstItem(), nullptr);
  EXPECT_EQ(list.ItemAt(0), nullptr);
  EXPECT_TRUE(list.AddItem(&a));
  EXPECT_TRUE(list.AddItem(&c));
  // Inserting at index 1 moves c up to index 2. With three items, index 5 would leave a gap, so it
  // is refused, as is a negative index.
  EXPECT_TRUE(list.AddItem(&b, 1));
  EXPECT_FALSE(list.AddItem(&b, 5));
  EXPECT_FALSE(list.AddItem(&b, -1));
  ASSERT_EQ(list.CountItems(), 3);
  EXPECT_EQ(list.ItemAt(0), &a);
  EXPECT_EQ(list.ItemAt(1), &b);
  EXPECT_EQ(list.ItemAt(2), &c);
  EXPECT_EQ(list.ItemAt(3), nullptr);
  EXPECT_EQ(list.ItemAt(-1), nullptr);
  EXPECT_EQ(list.FirstItem(), &a);
  EXPECT_EQ(list.LastItem(), &c);
  EXPECT_EQ(list.IndexOf(&c), 2);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  EXPECT_TRUE(list.HasItem(&b));
  EXPECT_EQ(static_cast<void**>(list.Items())[1], &b);

  // RemoveItem takes either an index or an item pointer. The int32 cast selects the index form,
  // which returns the removed pointer; a plain 0 could also convert to a null pointer. The void*
  // form returns whether the item was found.
  EXPECT_EQ(list.RemoveItem(int32(0)), &a);
  EXPECT_EQ(list.RemoveItem(int32(7)), nullptr);
  EXPECT_TRUE(list.RemoveItem(static_cast<void*>(&c)));
  EXPECT_FALSE(list.RemoveItem(static_cast<void*>(&c)));
  EXPECT_EQ(list.CountItems(), 1);
  list.MakeEmpty();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(List, CopyAndAddList)
{
  int a = 1, b = 2;
  BList list;
  list.AddItem(&a);
  list.AddItem(&b);
  BList copy(list);
  // Only the arrays are separate. Both lists point to the same integers, yet removing an entry
  // from one leaves the other's count at 2.
  copy.RemoveItem(int32(0));
  EXPECT_EQ(list.CountItems(), 2);
  EXPECT_EQ(copy.CountItems(), 1);
  copy = list;
  EXPECT_EQ(copy.CountItems(), 2);
  EXPECT_TRUE(list.AddList(&list)); // adding a list to itself doubles it
  EXPECT_EQ(list.CountItems(), 4);
  // The original pair is appended in order, giving a, b, a, b, so index 3 is b again.
  EXPECT_EQ(list.ItemAt(3), &b);
  EXPECT_FALSE(list.AddList(nullptr));
}

TEST(List, ManyItemsAndSort)
{
  // The room given is for 3 items, so adding 100 forces the list to grow while keeping those
  // already in it.
  BList list(3);
  static int values[100];
  for (int i = 0; i < 100; ++i) {
    values[i] = 99 - i;
    list.AddItem(&values[i]);
  }
  // The comparison receives the addresses of list slots, not the items, so it dereferences twice:
  // slot to item pointer, then pointer to integer. Subtracting is fine for values from 0 to 99,
  // which cannot overflow.
  list.SortItems([](const void* x, const void* y) {
    return **static_cast<int* const*>(x) - **static_cast<int* const*>(y);
  });
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(*static_cast<int*>(list.ItemAt(i)), i);
}

// A list deriving from BList (as DestructiveList does) is destroyed through the base.
TEST(List, VirtualDestructor)
{
  // Static because a struct defined inside a function cannot use that function's automatic
  // variables.
  static int destroyed = 0;
  struct Owning : BList {
    ~Owning() override { ++destroyed; }
  };
  BList* list = new Owning;
  delete list;
  EXPECT_EQ(destroyed, 1);
}

// --- BString ---------------------------------------------------------------------------

TEST(String, BuildAndCompare)
{
  BString empty, null(nullptr);
  EXPECT_STREQ(empty.String(), "");
  EXPECT_STREQ(null.String(), "");
  EXPECT_EQ(null.Length(), 0);

  BString s("Class");
  s += "Gen";
  // The casts pick the integer overloads. A double is written with two decimals, so 2.5 becomes
  // "2.50", and the whole text comes to 20 characters.
  s << "_" << int32(-12) << " " << 2.5 << ' ' << uint32(7) << BString("!");
  EXPECT_STREQ(s.String(), "ClassGen_-12 2.50 7!");
  EXPECT_EQ(s.Length(), 20);
  BString t = s;
  EXPECT_TRUE(t == s);
  EXPECT_FALSE(t != s);
  EXPECT_TRUE(BString("abc") < BString("abd"));
  EXPECT_TRUE(BString("ab") < BString("abc"));
  EXPECT_EQ(BString("x").Compare("x"), 0);
  EXPECT_LT(BString("a").Compare("b"), 0);
  EXPECT_EQ(BString("HeLLo").ICompare("hello"), 0);
  // Only the first three characters are compared, and "abc" is common to both.
  EXPECT_EQ(BString("abcdef").Compare("abcxyz", 3), 0);
  EXPECT_TRUE(BString("q") == "q");
  EXPECT_TRUE("q" == BString("q"));
  // A null pointer counts as the empty string in comparison, just as it does in construction and
  // assignment.
  EXPECT_TRUE(BString() == nullptr);
  t = "other";
  EXPECT_STREQ(t.String(), "other");
  t = nullptr;
  EXPECT_STREQ(t.String(), "");
}

TEST(String, EditOperations)
{
  BString s("middle");
  s.Prepend("[").Append("]");
  EXPECT_STREQ(s.String(), "[middle]");
  s.Insert("--", 1);
  EXPECT_STREQ(s.String(), "[--middle]");
  s.Insert("X", 100); // clamped to the end
  EXPECT_STREQ(s.String(), "[--middle]X");
  s.Truncate(3);
  EXPECT_STREQ(s.String(), "[--");
  // Truncating to more than the current length changes nothing; it never pads.
  s.Truncate(10);
  EXPECT_STREQ(s.String(), "[--");
  s.SetTo("abcdef", 3);
  EXPECT_STREQ(s.String(), "abc");
  s.Append("xyz", 2);
  EXPECT_STREQ(s.String(), "abcxy");
  s.SetTo('z', 3);
  EXPECT_STREQ(s.String(), "zzz");
  s.Remove(1, 1);
  EXPECT_STREQ(s.String(), "zz");
}

TEST(String, FindReplaceAndCase)
{
  BString s("MyView.h in MyView");
  EXPECT_EQ(s.FindFirst("View"), 2);
  // Searching from offset 3 skips the match at 2 and finds the one at 14. The result is still
  // counted from the start of the string, not from the offset.
  EXPECT_EQ(s.FindFirst("View", 3), 14);
  EXPECT_EQ(s.FindFirst("nothing"), B_ERROR);
  EXPECT_EQ(s.FindFirst('.'), 6);
  EXPECT_EQ(s.FindLast("View"), 14);
  EXPECT_EQ(s.FindLast('M'), 12);
  EXPECT_EQ(s.FindLast('#'), B_ERROR);
  EXPECT_EQ(s.IFindFirst("myview"), 0);
  EXPECT_EQ(s.IFindFirst("IN"), 9);
  // The only "in" starts at offset 9, so a search from 10 sees just its second letter and fails.
  EXPECT_EQ(s.IFindFirst("IN", 10), B_ERROR);

  BString guard("MyView.h");
  guard.ToLower().ReplaceAll('.', '_');
  EXPECT_STREQ(guard.String(), "myview_h");
  guard.ToUpper();
  EXPECT_STREQ(guard.String(), "MYVIEW_H");

  BString r("a-b-c");
  // Inserted text is not searched again. Otherwise replacing "-" with "--" would keep finding new
  // matches and never finish.
  r.ReplaceAll("-", "--");
  EXPECT_STREQ(r.String(), "a--b--c");
  r.ReplaceAll("--", "");
  EXPECT_STREQ(r.String(), "abc");
  r.ReplaceFirst("b", "BB");
  EXPECT_STREQ(r.String(), "aBBc");
}

TEST(String, BytesCopyAndBuffer)
{
  BString s("hello");
  EXPECT_EQ(s[1], 'e');
  EXPECT_EQ(s.ByteAt(4), 'o');
  EXPECT_EQ(s.ByteAt(5), 0);
  EXPECT_EQ(s.ByteAt(-1), 0);
  BString part;
  s.CopyInto(part, 1, 3);
  EXPECT_STREQ(part.String(), "ell");
  // Just two characters remain from offset 3, so the request for 100 is cut to "lo". The earlier
  // content of part is replaced, not extended.
  s.CopyInto(part, 3, 100);
  EXPECT_STREQ(part.String(), "lo");
  char raw[8] = {};
  s.CopyInto(raw, 0, 4);
  EXPECT_STREQ(raw, "hell");

  // The buffer may be written directly until UnlockBuffer. Without an argument, that call takes
  // the length from the terminating zero, here 16; with 3 it cuts the text to that length.
  char* buffer = s.LockBuffer(32);
  strcpy(buffer, "written directly");
  s.UnlockBuffer();
  EXPECT_STREQ(s.String(), "written directly");
  EXPECT_EQ(s.Length(), 16);
  s.LockBuffer(5);
  s.UnlockBuffer(3);
  EXPECT_STREQ(s.String(), "wri");
}

// --- Streams ---------------------------------------------------------------------------

TEST(DataIO, MallocIOReadWriteSeek)
{
  BMallocIO io;
  EXPECT_EQ(io.Buffer(), nullptr);
  EXPECT_EQ(io.Write("hello", 5), 5);
  EXPECT_EQ(io.Position(), 5);
  // The write at offset 8 extends the data to 9 bytes without using the stream position. Bytes 5
  // to 7 were never written and must be zero.
  EXPECT_EQ(io.WriteAt(8, "!", 1), 1); // the gap reads as zeros
  off_t size = 0;
  ASSERT_EQ(io.GetSize(&size), B_OK);
  EXPECT_EQ(size, 9);
  EXPECT_EQ(io.BufferLength(), 9u);
  EXPECT_EQ(memcmp(io.Buffer(), "hello\0\0\0!", 9), 0);
  EXPECT_EQ(io.Seek(1, SEEK_SET), 1);
  char buffer[16] = {};
  EXPECT_EQ(io.Read(buffer, 4), 4);
  EXPECT_STREQ(buffer, "ello");
  EXPECT_EQ(io.Seek(-1, SEEK_END), 8);
  // A refused seek leaves the position at 8, as the next check confirms.
  EXPECT_EQ(io.Seek(-100, SEEK_CUR), B_BAD_VALUE);
  EXPECT_EQ(io.Position(), 8);
  EXPECT_EQ(io.Seek(0, 99), B_BAD_VALUE);
  EXPECT_EQ(io.SetSize(2), B_OK);
  // Only two bytes are left after SetSize, so a read of 16 returns 2. Reading past the end returns
  // 0 and is not an error, but ReadExactly reports the shortfall as B_PARTIAL_READ.
  EXPECT_EQ(io.ReadAt(0, buffer, 16), 2);
  EXPECT_EQ(io.ReadAt(50, buffer, 16), 0);
  io.Seek(0, SEEK_SET);
  EXPECT_EQ(io.ReadExactly(buffer, 3), B_PARTIAL_READ);
}

TEST(DataIO, MemoryIO)
{
  char storage[8] = "abcdefg";
  BMemoryIO rw(storage, 8);
  // Two of the three bytes fit in the 8-byte storage. They overwrite the 'g' and its terminator,
  // so the result is compared with memcmp.
  EXPECT_EQ(rw.WriteAt(6, "XYZ", 3), 2); // nothing past the capacity
  EXPECT_EQ(memcmp(storage, "abcdefXY", 8), 0);
  EXPECT_EQ(rw.SetSize(9), B_BAD_VALUE);
  EXPECT_EQ(rw.SetSize(3), B_OK);
  char buffer[8] = {};
  // WriteAt did not move the position, so this reads from the start and stops at the new size of
  // 3.
  EXPECT_EQ(rw.Read(buffer, 8), 3);
  EXPECT_STREQ(buffer, "abc");

  const char text[] = "read only";
  // The const void* constructor makes the stream read-only, which is why writing and resizing give
  // B_NOT_ALLOWED.
  BMemoryIO ro(static_cast<const void*>(text), sizeof text);
  EXPECT_EQ(ro.Write("x", 1), B_NOT_ALLOWED);
  EXPECT_EQ(ro.SetSize(1), B_NOT_ALLOWED);
  off_t size = 0;
  ro.GetSize(&size);
  EXPECT_EQ(size, off_t(sizeof text));
}

TEST(DataIO, BaseStreamSupportsNothing)
{
  BDataIO io;
  char c;
  EXPECT_EQ(io.Read(&c, 1), B_UNSUPPORTED);
  EXPECT_EQ(io.Write(&c, 1), B_UNSUPPORTED);
  EXPECT_EQ(io.WriteExactly(&c, 1), B_UNSUPPORTED);
}

// --- BArchivable, errors, kernel --------------------------------------------------------

namespace trovix_test {
// Placed in a named namespace so that the archived class name has to include the qualifier.
class Frame : public BArchivable {};
} // namespace trovix_test
class PlainArchivable : public BArchivable {};

TEST(Archivable, AddsClassName)
{
  BMessage m;
  PlainArchivable plain;
  ASSERT_EQ(plain.Archive(&m), B_OK);
  EXPECT_STREQ(m.FindString("class"), "PlainArchivable");
  BMessage n;
  trovix_test::Frame frame;
  // Archiving through a base reference shows that the name comes from the object's real type and
  // not from the type of the reference.
  const BArchivable& base = frame;
  ASSERT_EQ(base.Archive(&n, false), B_OK);
  EXPECT_STREQ(n.FindString("class"), "trovix_test::Frame");
  EXPECT_EQ(plain.Archive(nullptr), B_BAD_VALUE);
}

TEST(Errors, FromErrnoAndText)
{
  EXPECT_EQ(status_from_errno(0), B_OK);
  EXPECT_EQ(status_from_errno(ENOENT), B_ENTRY_NOT_FOUND);
  EXPECT_EQ(status_from_errno(EACCES), B_PERMISSION_DENIED);
  EXPECT_EQ(status_from_errno(EEXIST), B_FILE_EXISTS);
  EXPECT_EQ(status_from_errno(ENOTDIR), B_NOT_A_DIRECTORY);
  EXPECT_EQ(status_from_errno(ENOMEM), B_NO_MEMORY);
  EXPECT_STREQ(strstatus(B_ENTRY_NOT_FOUND), "entry not found");
  EXPECT_STREQ(strstatus(B_OK), "no error");
  EXPECT_STREQ(strstatus(12345), "unknown error");
}

TEST(Kernel, SnoozeAndSystemTime)
{
  bigtime_t start = system_time();
  EXPECT_EQ(snooze(20000), B_OK);
  bigtime_t elapsed = system_time() - start;
  // Times are in microseconds: the sleep lasts at least 20 ms, and the limit of 2 seconds leaves
  // room for a busy machine.
  EXPECT_GE(elapsed, 20000);
  EXPECT_LT(elapsed, 2000000);
  EXPECT_EQ(snooze(-1), B_BAD_VALUE);
  EXPECT_EQ(snooze(0), B_OK);
}
