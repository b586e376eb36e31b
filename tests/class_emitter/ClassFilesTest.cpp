/*
 * Checks the .h and .cpp files that a ClassGenerator writes into a directory, in full where the
 * layout matters. A test builds its class from generators on the stack, writes it through a
 * BDirectory and reads the files back from the fixture's temporary directory. Later tests turn to
 * odd names, null items, writing over old files and directories in which nothing can be created.
 */
#include "ClassGenerator.h"
#include "Directory.h"
#include "IncludeGenerator.h"
#include "MethodGenerator.h"
#include "StorageDefs.h"
#include "TempDir.h"
#include "VariableGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so no test sees files left by another.
class ClassFiles : public testing::Test {
protected:
  std::string read(const char* name) const { return readFile(fDir.file(name)); }
  TempDir fDir;
};

// A class with nothing in it still gets the whole frame: a guard in lower case and the three
// access sections twice, first for methods and then for variables.
TEST_F(ClassFiles, EmptyClass) {
  ClassGenerator empty(BString("Empty"), BString(""));
  BDirectory directory(fDir.path().c_str());
  ASSERT_EQ(directory.InitCheck(), B_OK);
  EXPECT_EQ(empty.writeFiles(directory), B_OK);

  EXPECT_EQ(read("Empty.cpp"),
            "// file : Empty.cpp\n"
            "\n"
            "#include \"Empty.h\"\n"
            "\n"
            "// includes\n");
  EXPECT_EQ(read("Empty.h"),
            "// file : Empty.h\n"
            "\n"
            "#ifndef empty_h\n"
            "#define empty_h\n"
            "\n"
            "// includes\n"
            "\n"
            "// class definition\n"
            "class Empty\n"
            "{\n"
            "public:\n"
            "protected:\n"
            "private:\n"
            "public:\n"
            "protected:\n"
            "private:\n"
            "};\n"
            "\n"
            "#endif // empty_h");
}

// Covers how items are sorted: includes by their target file, methods and variables by visibility,
// and bodies by whether the method is inline. Within a section the order of adding is kept.
TEST_F(ClassFiles, FullClass) {
  ClassGenerator base(BString("Base"), BString(""));
  ClassGenerator shape(BString("Shape"), BString("Base"));
  // The last flag picks the file, true for the header and false for the .cpp. Base.h has to be in
  // the header because Shape derives from Base.
  IncludeGenerator baseInclude(base, false, true);
  shape.addInclude("string", true, true);
  shape.addInclude("cstdio", true, false);
  shape.addInclude(&baseInclude);
  shape.addInclude("Helpers.h", false, false);

  // Methods are added out of visibility order; the header sorts them into sections.
  MethodGenerator area(&shape, "double area() const", 1, true, false, true);
  // addString takes its text as it is, so the line end is given here; addLine adds one itself.
  area.addString(BString("\treturn 0.0;\n"));
  MethodGenerator constructor(&shape, "Shape(const char* name)", 0, false, false, false);
  constructor.addLine(BString("\tfName = name;"));
  MethodGenerator count(&shape, "int count()", 2, false, true, false);
  count.addLine(BString("\treturn 42;"));
  MethodGenerator sides(&shape, "int getSides() const", 0, false, false, true);
  sides.addLine(BString("\treturn fSides;"));
  // Visibility 5 fits no section, so neither method is declared in the header. hidden is still
  // defined in the .cpp, while nowhere is inline, has its body only with a declaration, and so
  // turns up in neither file.
  MethodGenerator hidden(&shape, "void hidden()", 5, false, false, false);
  MethodGenerator hiddenInline(&shape, "void nowhere()", 5, false, false, true);
  MethodGenerator draw(&shape, "void draw() const", 1, true, false, false);
  draw.addLine(BString("\tstd::printf(\"%s\\n\", fName);"));
  for (MethodGenerator* method : {&area, &constructor, &count, &sides, &hidden, &hiddenInline, &draw})
    shape.addMethod(method);

  VariableGenerator name("const char* fName", 2);
  VariableGenerator sideCount("int fSides", 1);
  VariableGenerator open("int fOpen", 0);
  // Left out of the header too, as 5 fits no section.
  VariableGenerator lost("int fLost", 5);
  for (VariableGenerator* variable : {&name, &sideCount, &open, &lost})
    shape.addVariable(variable);

  BDirectory directory(fDir.path().c_str());
  EXPECT_EQ(shape.writeFiles(directory), B_OK);

  // A definition starts with the space that follows an empty keyword text. The constructor has
  // two, as its result is empty as well. The inline area and getSides are absent.
  EXPECT_EQ(read("Shape.cpp"),
            "// file : Shape.cpp\n"
            "\n"
            "#include \"Shape.h\"\n"
            "\n"
            "// includes\n"
            "#include <cstdio>\n"
            "#include \"Helpers.h\"\n"
            "  Shape::Shape(const char* name)\n"
            "{\n"
            "\tfName = name;\n"
            "}\n"
            "\n"
            " int Shape::count()\n"
            "{\n"
            "\treturn 42;\n"
            "}\n"
            "\n"
            " void Shape::hidden()\n"
            "{\n"
            "}\n"
            "\n"
            " void Shape::draw() const\n"
            "{\n"
            "\tstd::printf(\"%s\\n\", fName);\n"
            "}\n"
            "\n");
  // The constructor and getSides come before area, though area was added first, because the public
  // section is written before the protected one. An inline body is copied in as given, without
  // further indenting.
  EXPECT_EQ(read("Shape.h"),
            "// file : Shape.h\n"
            "\n"
            "#ifndef shape_h\n"
            "#define shape_h\n"
            "\n"
            "// includes\n"
            "#include <string>\n"
            "#include \"Base.h\"\n"
            "\n"
            "// class definition\n"
            "class Shape : public Base\n"
            "{\n"
            "public:\n"
            "\t  Shape(const char* name);\n"
            "\tinline int getSides() const {\n"
            "\treturn fSides;\n"
            "}\n"
            "\n"
            "protected:\n"
            "\tvirtual double area() const {\n"
            "\treturn 0.0;\n"
            "}\n"
            "\n"
            "\tvirtual void draw() const;\n"
            "private:\n"
            "\tstatic int count();\n"
            "public:\n"
            "\tint fOpen;\n"
            "protected:\n"
            "\tint fSides;\n"
            "private:\n"
            "\tconst char* fName;\n"
            "};\n"
            "\n"
            "#endif // shape_h");
}

// A macro name can't hold a dot, so the guard turns it into an underscore, while the file names
// and the include line keep it.
TEST_F(ClassFiles, GuardOfADottedName) {
  ClassGenerator part(BString("Frame.Part"), BString(""));
  BDirectory directory(fDir.path().c_str());
  EXPECT_EQ(part.writeFiles(directory), B_OK);
  const std::string header = read("Frame.Part.h");
  // rfind from position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(header.rfind("// file : Frame.Part.h\n\n#ifndef frame_part_h\n#define frame_part_h\n\n", 0), 0u);
  EXPECT_TRUE(header.ends_with("\n#endif // frame_part_h"));
  EXPECT_EQ(read("Frame.Part.cpp").rfind("// file : Frame.Part.cpp\n\n#include \"Frame.Part.h\"\n", 0), 0u);
}

// The old files are longer than the new text, so anything left past the new end would show.
// Writing a second time must give the same text, which means that writing may not change the
// generator.
TEST_F(ClassFiles, WritingAgainReplacesBothFiles) {
  ClassGenerator small(BString("Small"), BString(""));
  MethodGenerator method(&small, "void f()", 0, false, false, false);
  small.addMethod(&method);
  const std::string junk(10000, 'x');
  writeTextFile(fDir.file("Small.cpp"), junk);
  writeTextFile(fDir.file("Small.h"), junk);

  BDirectory directory(fDir.path().c_str());
  ASSERT_EQ(small.writeFiles(directory), B_OK);
  const std::string header = read("Small.h");
  const std::string implementation = read("Small.cpp");
  // The generated header has no x of its own, so one found here could come only from the old
  // content.
  EXPECT_EQ(header.find('x'), std::string::npos);
  EXPECT_TRUE(implementation.ends_with(" void Small::f()\n{\n}\n\n"));

  ASSERT_EQ(small.writeFiles(directory), B_OK);
  EXPECT_EQ(read("Small.h"), header);
  EXPECT_EQ(read("Small.cpp"), implementation);
}

// Each file can be written alone: after writeHFile the .cpp must not exist yet.
TEST_F(ClassFiles, SeparateFiles) {
  ClassGenerator single(BString("Single"), BString(""));
  BDirectory directory(fDir.path().c_str());
  EXPECT_EQ(single.writeHFile(directory), B_OK);
  EXPECT_TRUE(fs::exists(fDir.file("Single.h")));
  EXPECT_FALSE(fs::exists(fDir.file("Single.cpp")));
  EXPECT_EQ(single.writeCPPFile(directory), B_OK);
  EXPECT_TRUE(fs::exists(fDir.file("Single.cpp")));
}

// An empty name is not refused; the files are then called .cpp and .h, and the guard shrinks to
// _h.
TEST_F(ClassFiles, EmptyNameGivesHiddenFiles) {
  ClassGenerator nameless;
  BDirectory directory(fDir.path().c_str());
  EXPECT_EQ(nameless.writeFiles(directory), B_OK);
  EXPECT_TRUE(read(".cpp").starts_with("// file : .cpp\n\n#include \".h\"\n"));
  EXPECT_TRUE(read(".h").ends_with("class \n{\npublic:\nprotected:\nprivate:\npublic:\nprotected:\n"
                                   "private:\n};\n\n#endif // _h"));
}

// Null items are passed over, so the result equals that of a class with nothing added. The cast
// picks the addInclude overload that takes a generator.
TEST_F(ClassFiles, NullItemsAreNotTaken) {
  ClassGenerator empty(BString("Empty"), BString(""));
  empty.addInclude(static_cast<IncludeGenerator*>(nullptr));
  empty.addMethod(nullptr);
  empty.addVariable(nullptr);
  BDirectory directory(fDir.path().c_str());
  EXPECT_EQ(empty.writeFiles(directory), B_OK);
  EXPECT_EQ(read("Empty.cpp"), "// file : Empty.cpp\n\n#include \"Empty.h\"\n\n// includes\n");
}

// Failures: each case is a directory in which no file can be created.
TEST_F(ClassFiles, UnwritableDirectoryIsReported) {
  ClassGenerator shape(BString("Shape"), BString(""));
  MethodGenerator method(&shape, "void f()", 0, false, false, false);
  shape.addMethod(&method);
  shape.addInclude("cstdio", true, false);

  // A directory path below a regular file.
  writeTextFile(fDir.file("plain"), "not a directory");
  // plain is a regular file, so no directory can be opened below it, and writeFiles has to return
  // the very error the BDirectory holds.
  BDirectory belowFile(fDir.file("plain/sub").c_str());
  ASSERT_NE(belowFile.InitCheck(), B_OK);
  EXPECT_EQ(shape.writeFiles(belowFile), belowFile.InitCheck());
  EXPECT_NE(shape.writeCPPFile(belowFile), B_OK);
  EXPECT_NE(shape.writeHFile(belowFile), B_OK);

  // A directory removed after it was opened.
  fs::create_directory(fDir.file("gone"));
  // Opened while it still exists, so InitCheck passes and the failure comes only when the files
  // are created.
  BDirectory removed(fDir.file("gone").c_str());
  ASSERT_EQ(removed.InitCheck(), B_OK);
  fs::remove(fDir.file("gone"));
  EXPECT_EQ(shape.writeFiles(removed), B_ENTRY_NOT_FOUND);
  EXPECT_NE(shape.writeCPPFile(removed), B_OK);
  EXPECT_NE(shape.writeHFile(removed), B_OK);
  EXPECT_FALSE(fs::exists(fDir.file("gone")));
}

// The name becomes part of the file path, so this one would land a level above inner. Nothing may
// be written in either place.
TEST_F(ClassFiles, NameReachingIntoAnotherDirectoryIsRefused) {
  fs::create_directory(fDir.file("inner"));
  ClassGenerator escaping(BString("../Escaped"), BString(""));
  BDirectory directory(fDir.file("inner").c_str());
  EXPECT_EQ(escaping.writeFiles(directory), B_BAD_VALUE);
  EXPECT_FALSE(fs::exists(fDir.file("Escaped.h")));
  EXPECT_FALSE(fs::exists(fDir.file("Escaped.cpp")));
  EXPECT_TRUE(fs::is_empty(fDir.file("inner")));
}

} // namespace
