/*
 * Pins down BMessage as an ordered store of named fields, where a field has one type and holds one
 * or more values. The tests build messages through the typed Add calls, then read them back
 * through both finder styles: those that return the value, and those that return a status and
 * write to an out parameter. Much of the checking concerns what must not happen: failed calls must
 * not touch out parameters or create fields, and copies must not share nested messages. The last
 * test follows the stamp that marks changes to a message's fields, which has to be read after each
 * operation under test.
 */
#include "Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Walks the fields that the type filter admits and copies their names out as strings. The index
// counts only matching fields: with B_DOUBLE_TYPE, index 0 may be a field that was added second.
// CountNames and GetInfo therefore have to be given the same filter.
std::vector<std::string> namesOf(const BMessage& m, type_code type)
{
  std::vector<std::string> names;
  const char* name;
  type_code found;
  int32 count;
  for (int32 i = 0; i < m.CountNames(type); ++i) {
    EXPECT_EQ(m.GetInfo(type, i, &name, &found, &count), B_OK);
    names.emplace_back(name);
  }
  return names;
}

} // namespace

TEST(Message, NewMessageIsEmpty)
{
  BMessage a, b(four_char_code("meup"));
  EXPECT_EQ(a.what, 0u);
  EXPECT_EQ(b.what, four_char_code("meup"));
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.CountNames(B_ANY_TYPE), 0);
}

TEST(Message, AddAndFindEachType)
{
  BMessage m;
  ASSERT_EQ(m.AddString("S", "text"), B_OK);
  ASSERT_EQ(m.AddDouble("D", 2.5), B_OK);
  ASSERT_EQ(m.AddInt32("I", -7), B_OK);
  ASSERT_EQ(m.AddInt16("H", 300), B_OK);
  // 1 << 40 does not fit in 32 bits, so a value narrowed on its way in or out would fail the check
  // below.
  ASSERT_EQ(m.AddInt64("L", int64(1) << 40), B_OK);
  ASSERT_EQ(m.AddFloat("F", 1.5f), B_OK);
  ASSERT_EQ(m.AddBool("B", true), B_OK);
  EXPECT_STREQ(m.FindString("S"), "text");
  EXPECT_EQ(m.FindDouble("D"), 2.5);
  EXPECT_EQ(m.FindInt32("I"), -7);
  EXPECT_EQ(m.FindInt16("H"), 300);
  EXPECT_EQ(m.FindInt64("L"), int64(1) << 40);
  EXPECT_EQ(m.FindFloat("F"), 1.5f);
  EXPECT_TRUE(m.FindBool("B"));
  // Absent names and wrong types answer the neutral values.
  EXPECT_EQ(m.FindString("nope"), nullptr);
  EXPECT_EQ(m.FindString("I"), nullptr);
  EXPECT_EQ(m.FindDouble("S"), 0.0);
  EXPECT_EQ(m.FindInt32("D"), 0);
  // "I" holds a single value, so index 1 lies past the end and yields the neutral 0 instead of -7.
  EXPECT_EQ(m.FindInt32("I", 1), 0);
  EXPECT_EQ(m.FindInt32(nullptr), 0);
}

TEST(Message, SeveralValuesUnderOneName)
{
  BMessage m;
  m.AddInt32("N", 1);
  m.AddInt32("N", 2);
  m.AddInt32("N", 3);
  // The first value fixes the type of the field. The string is refused, and the count of 3 below
  // shows that the refused call added nothing.
  EXPECT_EQ(m.AddString("N", "x"), B_BAD_TYPE);
  EXPECT_EQ(m.CountNames(B_ANY_TYPE), 1);
  type_code type = 0;
  int32 count = 0;
  ASSERT_EQ(m.GetInfo("N", &type, &count), B_OK);
  EXPECT_EQ(type, B_INT32_TYPE);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(m.FindInt32("N", 2), 3);
  // 99 is a marker that no stored value equals. The valid indices are 0 to 2, so index 3 must fail
  // and leave the marker in place.
  int32 value = 99;
  EXPECT_EQ(m.FindInt32("N", 3, &value), B_BAD_INDEX);
  EXPECT_EQ(value, 99);
  // Removing a value closes the gap: 1, 2, 3 becomes 2, 3, so index 0 now answers 2.
  EXPECT_EQ(m.RemoveData("N", 0), B_OK);
  EXPECT_EQ(m.FindInt32("N", 0), 2);
}

TEST(Message, StatusFindersLeaveOutUnchanged)
{
  BMessage m;
  m.AddString("S", "v");
  const char* s = "keep";
  double d = 4.0;
  EXPECT_EQ(m.FindString("X", &s), B_NAME_NOT_FOUND);
  EXPECT_STREQ(s, "keep");
  // "S" exists but holds a string, so the status is B_BAD_TYPE, whereas a name that is not there
  // gives B_NAME_NOT_FOUND.
  EXPECT_EQ(m.FindDouble("S", 0, &d), B_BAD_TYPE);
  EXPECT_EQ(d, 4.0);
  type_code t = 123;
  int32 c = 456;
  EXPECT_EQ(m.GetInfo("X", &t, &c), B_NAME_NOT_FOUND);
  EXPECT_EQ(t, 123u);
  EXPECT_EQ(c, 456);
}

TEST(Message, FieldsKeepFirstAddedOrder)
{
  BMessage m;
  m.AddString("ADDONNAME", "x");
  m.AddDouble("ZETA", 1);
  m.AddString("ALPHA", "a");
  m.AddInt32("MID", 1);
  m.AddDouble("ZETA", 2); // a further value does not move the field
  m.AddString("BETA", "b");
  EXPECT_EQ(namesOf(m, B_ANY_TYPE),
            (std::vector<std::string>{"ADDONNAME", "ZETA", "ALPHA", "MID", "BETA"}));
  // A filtered walk skips the other types but keeps the relative order in which the fields were
  // added.
  EXPECT_EQ(namesOf(m, B_STRING_TYPE), (std::vector<std::string>{"ADDONNAME", "ALPHA", "BETA"}));
  EXPECT_EQ(namesOf(m, B_DOUBLE_TYPE), (std::vector<std::string>{"ZETA"}));
  EXPECT_EQ(m.CountNames(B_STRING_TYPE), 3);
  EXPECT_EQ(m.CountNames(B_MESSAGE_TYPE), 0);

  const char* name = "unchanged";
  type_code type = 0;
  // Three string fields give the indices 0 to 2, so 3 is a bad index. When no field of the asked
  // type exists at all, the status is B_BAD_TYPE instead, even for index 0.
  EXPECT_EQ(m.GetInfo(B_STRING_TYPE, 3, &name, &type), B_BAD_INDEX);
  EXPECT_EQ(m.GetInfo(B_MESSAGE_TYPE, 0, &name, &type), B_BAD_TYPE);
  EXPECT_EQ(m.GetInfo(B_ANY_TYPE, -1, &name, &type), B_BAD_INDEX);
  EXPECT_STREQ(name, "unchanged");

  // This overload takes a char** and also reports the number of values. Index 1 is ZETA, whose two
  // AddDouble calls make the count 2.
  char* mutableName = nullptr;
  int32 count = 0;
  ASSERT_EQ(m.GetInfo(B_ANY_TYPE, 1, &mutableName, &type, &count), B_OK);
  EXPECT_STREQ(mutableName, "ZETA");
  EXPECT_EQ(type, B_DOUBLE_TYPE);
  EXPECT_EQ(count, 2);

  m.RemoveName("ALPHA");
  EXPECT_EQ(namesOf(m, B_ANY_TYPE), (std::vector<std::string>{"ADDONNAME", "ZETA", "MID", "BETA"}));
}

TEST(Message, ReplaceNeverCreates)
{
  BMessage m;
  EXPECT_EQ(m.ReplaceString("S", "x"), B_NAME_NOT_FOUND);
  EXPECT_EQ(m.ReplaceDouble("D", 1), B_NAME_NOT_FOUND);
  EXPECT_EQ(m.ReplaceInt32("I", 1), B_NAME_NOT_FOUND);
  BMessage sub;
  EXPECT_EQ(m.ReplaceMessage("M", &sub), B_NAME_NOT_FOUND);
  // A failed replace must not leave an empty field behind, which IsEmpty would reveal.
  EXPECT_TRUE(m.IsEmpty());

  m.AddString("S", "old");
  m.AddString("S", "second");
  m.AddDouble("D", 1);
  m.AddInt32("I", 1);
  // Without an index the replace acts on value 0, so "second" at index 1 stays as it was.
  EXPECT_EQ(m.ReplaceString("S", "new"), B_OK);
  EXPECT_EQ(m.ReplaceDouble("D", 3.25), B_OK);
  EXPECT_EQ(m.ReplaceInt32("I", 42), B_OK);
  EXPECT_EQ(m.ReplaceInt32("D", 42), B_BAD_TYPE);
  EXPECT_EQ(m.ReplaceString("S", 2, "x"), B_BAD_INDEX);
  EXPECT_STREQ(m.FindString("S", 0), "new");
  EXPECT_STREQ(m.FindString("S", 1), "second");
  EXPECT_EQ(m.FindDouble("D"), 3.25);
  EXPECT_EQ(m.FindInt32("I"), 42);
  EXPECT_EQ(m.CountNames(B_ANY_TYPE), 3);
  // Replacing a string with the message's own value works.
  EXPECT_EQ(m.ReplaceString("S", 1, m.FindString("S", 1)), B_OK);
  EXPECT_STREQ(m.FindString("S", 1), "second");
}

TEST(Message, AddMessageStoresACopy)
{
  BMessage m;
  BMessage sub(four_char_code("COLR"));
  sub.AddDouble("RED", 0.5);
  ASSERT_EQ(m.AddMessage("C", &sub), B_OK);
  sub.ReplaceDouble("RED", 0.9); // the caller's copy stays its own
  BMessage out;
  ASSERT_EQ(m.FindMessage("C", &out), B_OK);
  EXPECT_EQ(out.what, four_char_code("COLR"));
  EXPECT_EQ(out.FindDouble("RED"), 0.5);

  // Adding a message to itself stores a copy of what it held before.
  ASSERT_EQ(m.AddMessage("SELF", &m), B_OK);
  BMessage self;
  ASSERT_EQ(m.FindMessage("SELF", &self), B_OK);
  // The copy must be taken before the new field goes in. Otherwise the stored message would
  // contain SELF as well.
  EXPECT_TRUE(self.HasField("C"));
  EXPECT_FALSE(self.HasField("SELF"));
}

TEST(Message, FindMessageLeavesOutUnchangedWhenAbsent)
{
  BMessage m;
  m.AddInt32("NOTMSG", 1);
  // Both the code and a field are set beforehand, so a failed find that cleared or partly filled
  // out would show in one of the checks below.
  BMessage out(four_char_code("KEEP"));
  out.AddDouble("RED", 0.0);
  EXPECT_EQ(m.FindMessage("MISSING", &out), B_NAME_NOT_FOUND);
  EXPECT_EQ(m.FindMessage("NOTMSG", &out), B_BAD_TYPE);
  EXPECT_EQ(out.what, four_char_code("KEEP"));
  EXPECT_TRUE(out.HasField("RED"));
  EXPECT_EQ(out.CountNames(B_ANY_TYPE), 1);

  // Found: the content of out is replaced, not merged.
  BMessage sub;
  sub.AddString("X", "y");
  m.AddMessage("SUB", &sub);
  ASSERT_EQ(m.FindMessage("SUB", &out), B_OK);
  // sub was built without a code, so its 0 takes the place of "KEEP": the code is replaced along
  // with the fields.
  EXPECT_EQ(out.what, 0u);
  EXPECT_FALSE(out.HasField("RED"));
  EXPECT_STREQ(out.FindString("X"), "y");
}

TEST(Message, ReplaceMessage)
{
  BMessage m, a, b;
  a.AddInt32("V", 1);
  b.AddInt32("V", 2);
  m.AddMessage("M", &a);
  ASSERT_EQ(m.ReplaceMessage("M", &b), B_OK);
  BMessage out;
  m.FindMessage("M", &out);
  EXPECT_EQ(out.FindInt32("V"), 2);
}

TEST(Message, CopyAndAssignAreDeep)
{
  BMessage m(four_char_code("orig"));
  BMessage sub;
  sub.AddString("INNER", "a");
  m.AddMessage("SUB", &sub);
  m.AddString("S", "x");

  BMessage copy(m);
  // The field GONE exists only in the target, so its absence after the assignment proves that the
  // old content was dropped.
  BMessage assigned;
  assigned.AddInt32("GONE", 1);
  assigned = m;
  EXPECT_TRUE(copy == m);
  EXPECT_TRUE(assigned == m);
  EXPECT_FALSE(assigned.HasField("GONE"));

  m.ReplaceString("S", "changed");
  BMessage changed;
  changed.AddString("INNER", "b");
  // The nested message is changed through m after copying. The copy still finds "a" inside SUB, so
  // it cannot be sharing that message with m.
  m.ReplaceMessage("SUB", &changed);
  EXPECT_STREQ(copy.FindString("S"), "x");
  BMessage out;
  copy.FindMessage("SUB", &out);
  EXPECT_STREQ(out.FindString("INNER"), "a");
  EXPECT_FALSE(copy == m);

  BMessage& alias = assigned;
  assigned = alias; // self-assignment keeps the content
  EXPECT_STREQ(assigned.FindString("S"), "x");
}

TEST(Message, RawData)
{
  BMessage m;
  // The bytes include zeros, so the field must be handled by its length and compared with memcmp.
  // Treated as a string, it would end at the first byte.
  std::vector<char> bytes(192);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i);
  // Passing true makes the field fixed-size, and its first value sets that size to 192 bytes. That
  // is why the 10 bytes offered later are refused.
  ASSERT_EQ(m.AddData("BUFFER", B_ANY_TYPE, bytes.data(), ssize_t(bytes.size()), true, 1), B_OK);
  const void* data = nullptr;
  ssize_t size = 0;
  ASSERT_EQ(m.FindData("BUFFER", B_ANY_TYPE, &data, &size), B_OK);
  EXPECT_EQ(size, 192);
  EXPECT_EQ(memcmp(data, bytes.data(), bytes.size()), 0);
  // A fixed-size field takes only values of its size.
  EXPECT_EQ(m.AddData("BUFFER", B_ANY_TYPE, bytes.data(), 10), B_BAD_VALUE);
  // An int32 takes 4 bytes, so 3 bytes are refused by the type alone, without an earlier value to
  // compare with.
  EXPECT_EQ(m.AddData("BAD", B_INT32_TYPE, bytes.data(), 3), B_BAD_VALUE);
  // Strings found as data include their terminating zero.
  m.AddString("S", "abc");
  ASSERT_EQ(m.FindData("S", B_STRING_TYPE, &data, &size), B_OK);
  EXPECT_EQ(size, 4);
  EXPECT_STREQ(static_cast<const char*>(data), "abc");
  EXPECT_EQ(m.FindData("S", B_INT32_TYPE, &data, &size), B_BAD_TYPE);
}

TEST(Message, RemoveAndMakeEmpty)
{
  BMessage m(four_char_code("keep"));
  m.AddInt32("A", 1);
  m.AddInt32("B", 2);
  EXPECT_EQ(m.RemoveName("A"), B_OK);
  EXPECT_EQ(m.RemoveName("A"), B_NAME_NOT_FOUND);
  EXPECT_EQ(m.RemoveData("B", 0), B_OK); // the last value takes the field with it
  EXPECT_FALSE(m.HasField("B"));
  m.AddInt32("C", 3);
  // MakeEmpty drops the fields but not the what code, so a message can be refilled under the same
  // code.
  m.MakeEmpty();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.what, four_char_code("keep"));
}

TEST(Message, NullArguments)
{
  BMessage m;
  EXPECT_EQ(m.AddString(nullptr, "x"), B_BAD_VALUE);
  EXPECT_EQ(m.AddString("x", nullptr), B_BAD_VALUE);
  EXPECT_EQ(m.AddMessage("x", nullptr), B_BAD_VALUE);
  // No field "x" exists, yet the status is B_BAD_VALUE and not B_NAME_NOT_FOUND: the null out
  // pointer is reported ahead of the missing name.
  EXPECT_EQ(m.FindMessage("x", nullptr), B_BAD_VALUE);
  EXPECT_EQ(m.AddData("x", B_RAW_TYPE, nullptr, 4), B_BAD_VALUE);
  EXPECT_TRUE(m.IsEmpty());
}

// Collects the stamps seen so far and requires that a change produces one not among them.
// Comparing with the whole list, not just the latest stamp, also catches a stamp that returns to
// an older value.
TEST(Message, FieldsStampChangesWithEveryChangeAndIsNeverShared)
{
  BMessage m;
  std::vector<uint64> seen{m.FieldsStamp()};
  // Call this after exactly one change: it compares the current stamp with those recorded and then
  // records it, so a second call without a change would fail. The argument only labels the failure
  // message.
  auto renewed = [&](const char* what) {
    const uint64 now = m.FieldsStamp();
    for (uint64 s : seen)
      EXPECT_NE(now, s) << what;
    seen.push_back(now);
  };
  m.AddString("A", "1");
  renewed("AddString");
  m.AddInt32("B", 2);
  renewed("AddInt32");
  BMessage inner;
  m.AddMessage("C", &inner);
  renewed("AddMessage");
  m.ReplaceString("A", "2");
  renewed("ReplaceString");
  m.ReplaceInt32("B", 3);
  renewed("ReplaceInt32");
  // The new value equals the stored one, since inner is still empty. The stamp must change all the
  // same, because it follows the operation and not a difference in content.
  m.ReplaceMessage("C", &inner);
  renewed("ReplaceMessage");
  m.RemoveData("B");
  renewed("RemoveData");
  m.RemoveName("C");
  renewed("RemoveName");

  // Reading leaves it alone.
  const uint64 before = m.FieldsStamp();
  (void)m.FindString("A");
  (void)m.HasField("A");
  (void)m.CountNames(B_ANY_TYPE);
  EXPECT_EQ(m.FieldsStamp(), before);

  // A copy has its own stamp, and the message assigned to gets a new one.
  BMessage copy(m);
  for (uint64 s : seen)
    EXPECT_NE(copy.FieldsStamp(), s);
  // Recording the copy's stamp before assigning back means that m may not simply take over the
  // stamp of its source.
  seen.push_back(copy.FieldsStamp());
  m = copy;
  renewed("operator=");

  std::vector<char> flat(size_t(m.FlattenedSize()));
  ASSERT_EQ(m.Flatten(flat.data(), ssize_t(flat.size())), B_OK);
  // The bytes come from m itself, so the fields end up with the same content, but reading them in
  // still counts as a change.
  m.Unflatten(flat.data(), ssize_t(flat.size()));
  renewed("Unflatten");
  m.MakeEmpty();
  renewed("MakeEmpty");
}
