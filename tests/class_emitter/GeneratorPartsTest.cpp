/*
 * Checks the generators one at a time: how a method's text is split, which keywords precede it,
 * how visibility numbers and include signs are read, and what the write methods put into a file.
 * Splitting and keywords are driven by tables of cases; the writing tests share a fixture whose
 * single output file lies in a temporary directory.
 */
#include "ClassGenerator.h"
#include "IncludeGenerator.h"
#include "MethodGenerator.h"
#include "StorageDefs.h"
#include "TempDir.h"
#include "VariableGenerator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// An input text with the two parts expected from it: what stands before the name, and the name
// with all that follows.
struct SplitCase {
  const char* text;
  const char* result;
  const char* method;
};

// gtest finds this by the argument's type and labels a failing case with it.
void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << (*c.text != '\0' ? c.text : "(empty)");
}

class MethodSplit : public testing::TestWithParam<SplitCase> {};

// Splitting needs nothing but the text, so the method has no owning class.
TEST_P(MethodSplit, ResultStandsBeforeTheName) {
  const SplitCase& c = GetParam();
  const MethodGenerator method(nullptr, c.text, 0, false, false, false);
  EXPECT_STREQ(method.getResult().String(), c.result);
  EXPECT_STREQ(method.getMethod().String(), c.method);
}

// The name is sought before the parameter list, so the parentheses of (*pick) don't mislead it.
// Outer blanks go and inner ones stay, and the > in std::vector<int>values() ends the result
// without a space. An operator's sign or target type belongs to the name, yet operatorCount is an
// ordinary name. Text without parentheses is all name.
INSTANTIATE_TEST_SUITE_P(Texts, MethodSplit, testing::Values(
    SplitCase{"int getX(int a) const", "int", "getX(int a) const"},
    SplitCase{"Foo(int a)", "", "Foo(int a)"},
    SplitCase{"~Foo()", "", "~Foo()"},
    SplitCase{"const char* name()", "const char*", "name()"},
    SplitCase{"  unsigned long  size ( ) const noexcept  ", "unsigned long", "size ( ) const noexcept"},
    SplitCase{"std::vector<int>values()", "std::vector<int>", "values()"},
    SplitCase{"int& at(int index, int (*pick)(int))", "int&", "at(int index, int (*pick)(int))"},
    SplitCase{"bool operator==(const Foo& other) const", "bool", "operator==(const Foo& other) const"},
    SplitCase{"void operator()(int value)", "void", "operator()(int value)"},
    SplitCase{"operator bool() const", "", "operator bool() const"},
    SplitCase{"int operatorCount()", "int", "operatorCount()"},
    SplitCase{"refresh", "", "refresh"},
    SplitCase{"", "", ""}));

// A null pointer is taken as empty text.
TEST(MethodGenerator, NullTextIsEmpty) {
  const MethodGenerator method(nullptr, nullptr, 0, false, false, false);
  EXPECT_STREQ(method.getResult().String(), "");
  EXPECT_STREQ(method.getMethod().String(), "");
}

struct KeywordCase {
  bool isVirtual;
  bool isStatic;
  bool isInline;
  const char* type;
};

void PrintTo(const KeywordCase& c, std::ostream* out) {
  *out << "virtual=" << c.isVirtual << " static=" << c.isStatic << " inline=" << c.isInline;
}

class MethodKeywords : public testing::TestWithParam<KeywordCase> {};

// getType serves the declaration. The text for the .cpp is empty in each case, since C++ allows
// neither virtual nor static on a member defined outside its class.
TEST_P(MethodKeywords, StaticOnlyInTheClass) {
  const KeywordCase& c = GetParam();
  const MethodGenerator method(nullptr, "void f()", 0, c.isVirtual, c.isStatic, c.isInline);
  EXPECT_STREQ(method.getType().String(), c.type);
  EXPECT_STREQ(method.getTypeForCFile().String(), "");
}

// virtual drops inline, while static keeps it. No case sets virtual and static together.
INSTANTIATE_TEST_SUITE_P(Flags, MethodKeywords, testing::Values(
    KeywordCase{false, false, false, ""},
    KeywordCase{true, false, false, "virtual"},
    KeywordCase{false, false, true, "inline"},
    KeywordCase{true, false, true, "virtual"},
    KeywordCase{false, true, false, "static"},
    KeywordCase{false, true, true, "static inline"}));

// 5 and -1 are kept as they are, not moved to a valid value, so all three questions answer false.
TEST(Visibility, CodedAsZeroOneTwo) {
  struct Case {
    int visibility;
    bool isPublic, isProtected, isPrivate;
  };
  for (const Case c : {Case{0, true, false, false}, Case{1, false, true, false},
                       Case{2, false, false, true}, Case{5, false, false, false},
                       Case{-1, false, false, false}}) {
    SCOPED_TRACE(c.visibility);
    // Both objects start as public (0), so a setVisibility without effect would show in the other
    // cases.
    MethodGenerator method(nullptr, "void f()", 0, false, false, false);
    method.setVisibility(c.visibility);
    VariableGenerator variable("int x", 0);
    variable.setVisibility(c.visibility);
    EXPECT_EQ(method.isPublic(), c.isPublic);
    EXPECT_EQ(method.isProtected(), c.isProtected);
    EXPECT_EQ(method.isPrivate(), c.isPrivate);
    EXPECT_EQ(variable.isPublic(), c.isPublic);
    EXPECT_EQ(variable.isProtected(), c.isProtected);
    EXPECT_EQ(variable.isPrivate(), c.isPrivate);
  }
}

TEST(IncludeGenerator, Signs) {
  const IncludeGenerator system("cstdio", true, true);
  const IncludeGenerator local("Local.h", false, true);
  EXPECT_EQ(system.openSign(), '<');
  EXPECT_EQ(system.closeSign(), '>');
  EXPECT_EQ(local.openSign(), '"');
  EXPECT_EQ(local.closeSign(), '"');
}

TEST(ClassGenerator, NamesAndSubclass) {
  ClassGenerator plain;
  EXPECT_STREQ(plain.getClassName().String(), "");
  EXPECT_FALSE(plain.isSubclass());
  EXPECT_STREQ(plain.getHeaderFilename().String(), ".h");

  ClassGenerator derived(BString("MyView"), BString("BView"));
  EXPECT_STREQ(derived.getClassName().String(), "MyView");
  EXPECT_STREQ(derived.getSuperClassName().String(), "BView");
  EXPECT_TRUE(derived.isSubclass());
  EXPECT_STREQ(derived.getHeaderFilename().String(), "MyView.h");
  // The base is removed and the class renamed after construction: isSubclass and the header's file
  // name must follow the current names.
  derived.setSuperClassName(BString(""));
  EXPECT_FALSE(derived.isSubclass());
  derived.setClassName(BString("Other"));
  EXPECT_STREQ(derived.getHeaderFilename().String(), "Other.h");
}

class FileWriting : public testing::Test {
protected:
  // Creates the file or empties an old one. Callers keep it in an inner block, so that it is
  // closed before written reads it.
  BFile openFile() const {
    return BFile(fDir.file("out.txt").c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
  }
  std::string written() const { return readFile(fDir.file("out.txt")); }
  TempDir fDir;
};

TEST_F(FileWriting, TextGeneratorWritesWithoutLineEnds) {
  const TextGenerator text;
  {
    BFile file = openFile();
    ASSERT_EQ(file.InitCheck(), B_OK);
    // The results count bytes: "// note" makes 7 and "// x" makes 4. Null is an error and adds
    // nothing to the file.
    EXPECT_EQ(text.writeString(file, "abc"), 3);
    EXPECT_EQ(text.writeString(file, BString("")), 0);
    EXPECT_EQ(text.writeCComment(file, "note"), 7);
    EXPECT_EQ(text.writeCComment(file, BString("x")), 4);
    EXPECT_EQ(text.writeString(file, static_cast<const char*>(nullptr)), B_BAD_VALUE);
  }
  EXPECT_EQ(written(), "abc// note// x");
}

// writeString returns a count, so its error is a negative number; the other calls return a status
// and are compared with B_OK.
TEST_F(FileWriting, UnopenedFileReportsErrors) {
  BFile file;
  EXPECT_LT(TextGenerator().writeString(file, "abc"), 0);
  EXPECT_NE(IncludeGenerator("a.h", false, false).write(file), B_OK);
  EXPECT_NE(VariableGenerator("int x", 0).writeHFile(file), B_OK);
  MethodGenerator method(nullptr, "void f()", 0, false, false, false);
  EXPECT_NE(method.writeHFile(file), B_OK);
  EXPECT_NE(method.writeCPPFile(file), B_OK);
}

// Asking an include to write itself into the file it isn't meant for succeeds and writes nothing,
// so each appears once although both methods are called on both.
TEST_F(FileWriting, IncludeGoesIntoOneFileOnly) {
  const IncludeGenerator inHeader("a.h", false, true);
  const IncludeGenerator inImplementation("b", true, false);
  {
    BFile file = openFile();
    EXPECT_EQ(inHeader.writeHFile(file), B_OK);
    EXPECT_EQ(inHeader.writeCPPFile(file), B_OK);
    EXPECT_EQ(inImplementation.writeHFile(file), B_OK);
    EXPECT_EQ(inImplementation.writeCPPFile(file), B_OK);
  }
  EXPECT_EQ(written(), "#include \"a.h\"\n#include <b>\n");
}

TEST_F(FileWriting, BodyOfTwoLinesAndAString) {
  ClassGenerator owner(BString("Owner"), BString(""));
  MethodGenerator method(&owner, "void run()", 0, false, false, false);
  method.addLine(BString("a"));
  method.addLine(BString("b"));
  method.addString(BString("c"));
  // Ends the line begun by c; without it the closing brace would stand on that same line.
  method.addString(BString("\n"));
  {
    BFile file = openFile();
    EXPECT_EQ(method.writeCPPFile(file), B_OK);
    EXPECT_EQ(method.writeHFile(file), B_OK);
  }
  // Both calls write to one file, so the declaration follows the definition, led by a tab and the
  // space after its empty keyword.
  EXPECT_EQ(written(), " void Owner::run()\n{\na\nb\nc\n}\n\n\t void run();\n");
}

// With no owner there is no class name to put before the method, so it is written as a free
// function.
TEST_F(FileWriting, MethodWithoutClassIsDefinedUnqualified) {
  const MethodGenerator method(nullptr, "int answer()", 0, false, false, false);
  {
    BFile file = openFile();
    EXPECT_EQ(method.writeCPPFile(file), B_OK);
  }
  EXPECT_EQ(written(), " int answer()\n{\n}\n\n");
}

} // namespace
