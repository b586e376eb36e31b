// The generated files as a client meets them: compiled with g++, linked into a program
// that uses the class, and run.
#include "ClassGenerator.h"
#include "Directory.h"
#include "IncludeGenerator.h"
#include "MethodGenerator.h"
#include "TempDir.h"
#include "VariableGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Callers compare the result with 0 only, which stands for a command that ran and succeeded.
int run(const std::string& command) {
  return std::system(command.c_str());
}

// The exit codes tell failures apart: 1 for values and statics, 2 for names. Counter(3) plus 4
// makes 7, and name is called through a Base reference, so "counter" comes back only if the
// generated method really overrides.
const char* const kProgram = R"(#include "Counter.h"

#include <cstdio>
#include <cstring>

int main() {
  Counter counter(3);
  counter.add(4);
  const Base& base = counter;
  if (counter.value() != 7 || Counter::twice(5) != 10 || Counter::sInstances != 1)
    return 1;
  if (std::strcmp(base.name(), "counter") != 0 || std::strcmp(Base().name(), "base") != 0)
    return 2;
  std::printf("%s %d\n", base.name(), counter.value());
  return 0;
}
)";

TEST(GeneratedCode, CompilesLinksAndRuns) {
  // The compiler belongs to the machine, not the code under test, so a missing one skips the test
  // instead of failing it.
  if (run("g++ --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "g++ is not installed";
  TempDir dir;

  ClassGenerator base(BString("Base"), BString(""));
  MethodGenerator baseConstructor(&base, "Base()", 0, false, false, true);
  MethodGenerator baseDestructor(&base, "~Base()", 0, true, false, true);
  MethodGenerator baseName(&base, "const char* name() const", 0, true, false, true);
  baseName.addLine(BString("\t\treturn \"base\";"));
  base.addMethod(&baseConstructor);
  base.addMethod(&baseDestructor);
  base.addMethod(&baseName);

  ClassGenerator counter(BString("Counter"), BString("Base"));
  IncludeGenerator baseHeader(base, false, true);
  counter.addInclude(&baseHeader);
  counter.addInclude("cstdio", true, false);
  MethodGenerator constructor(&counter, "Counter(int start)", 0, false, false, false);
  constructor.addLine(BString("\tfValue = start;"));
  constructor.addLine(BString("\tsInstances++;"));
  MethodGenerator name(&counter, "const char* name() const", 0, true, false, false);
  name.addLine(BString("\treturn \"counter\";"));
  MethodGenerator twice(&counter, "int twice(int value)", 0, false, true, false);
  twice.addLine(BString("\treturn value * 2;"));
  MethodGenerator value(&counter, "int value() const", 0, false, false, true);
  value.addLine(BString("\t\treturn fValue;"));
  MethodGenerator add(&counter, "void add(int amount)", 1, false, false, false);
  add.addLine(BString("\tfValue += amount;"));
  // add starts as protected (1) and is made public here; main calls it from outside the class and
  // would not compile otherwise.
  add.setVisibility(0);
  MethodGenerator report(&counter, "void report() const", 2, false, false, false);
  report.addLine(BString("\tstd::printf(\"%d\\n\", fValue);"));
  for (MethodGenerator* method : {&constructor, &name, &twice, &value, &add, &report})
    counter.addMethod(method);
  // The declaration is copied as written; being inline, the static member needs no definition in
  // the .cpp.
  VariableGenerator instances("static inline int sInstances = 0", 0);
  VariableGenerator step("int fStep = 1", 1);
  VariableGenerator stored("int fValue", 2);
  for (VariableGenerator* variable : {&instances, &step, &stored})
    counter.addVariable(variable);

  BDirectory directory(dir.path().c_str());
  ASSERT_EQ(base.writeFiles(directory), B_OK);
  ASSERT_EQ(counter.writeFiles(directory), B_OK);
  writeTextFile(dir.file("main.cpp"), kProgram);

  // Each command gets a shell of its own, so the change of directory has to precede every one. The
  // quotes keep a path with spaces whole.
  const std::string in = "cd '" + dir.path().string() + "' && ";
  // -Werror lets even a warning in the generated code fail the test.
  const std::string compile = "g++ -std=c++20 -Wall -Wextra -Werror -c ";
  ASSERT_EQ(run(in + compile + "Base.cpp -o Base.o"), 0) << readFile(dir.file("Base.h"));
  ASSERT_EQ(run(in + compile + "Counter.cpp -o Counter.o"), 0)
      << readFile(dir.file("Counter.h")) << readFile(dir.file("Counter.cpp"));
  ASSERT_EQ(run(in + compile + "main.cpp -o main.o"), 0);
  // Base.h and Counter.h each go into more than one object, so a non-inline definition in a header
  // would clash here, and a missing one would stay unresolved.
  ASSERT_EQ(run(in + "g++ Base.o Counter.o main.o -o program"), 0);
  ASSERT_EQ(run(in + "./program > output.txt"), 0);
  EXPECT_EQ(readFile(dir.file("output.txt")), "counter 7\n");
}

} // namespace
