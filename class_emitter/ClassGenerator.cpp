/*
 * Turns a description of one class into a header and an implementation file. Callers set the names
 * and append include, method and variable generators, and the write methods then walk these lists
 * in insertion order, letting each generator put its own text into the open file. A single status
 * runs through each write method, from the file creation to the last piece of text. Writing
 * changes nothing in the description, so it can be repeated, but the generators added by pointer
 * must still be alive then.
 */
#include "ClassGenerator.h"

#include "IncludeGenerator.h"
#include "MethodGenerator.h"
#include "VariableGenerator.h"

#include <cstring>

namespace {

constexpr int32 kListBlockSize = 20;

// BList holds untyped pointers and the cast is unchecked, so each list must hold just the one type
// its add method takes.
template <typename Item>
Item* itemAt(const BList& list, int32 index) {
  return static_cast<Item*>(list.ItemAt(index));
}

} // namespace

ClassGenerator::ClassGenerator()
    : fVariables(kListBlockSize), fMethods(kListBlockSize), fIncludes(kListBlockSize) {}

// Delegates to the default constructor, so the lists get their block size in one place.
ClassGenerator::ClassGenerator(const BString& className, const BString& superClassName)
    : ClassGenerator() {
  setClassName(className);
  setSuperClassName(superClassName);
}

// Defined here because the header only forward-declares IncludeGenerator, and the unique_ptr
// members need the complete type to delete it.
ClassGenerator::~ClassGenerator() = default;

void ClassGenerator::setClassName(const BString& name) {
  fClassName = name;
}

void ClassGenerator::setSuperClassName(const BString& name) {
  fSuperClassName = name;
}

const BString& ClassGenerator::getClassName() const {
  return fClassName;
}

const BString& ClassGenerator::getSuperClassName() const {
  return fSuperClassName;
}

bool ClassGenerator::isSubclass() const {
  return fSuperClassName.Length() > 0;
}

BString ClassGenerator::getHeaderFilename() const {
  BString name(fClassName);
  name += ".h";
  return name;
}

// Null pointers are not taken into the lists.
void ClassGenerator::addInclude(IncludeGenerator* include) {
  if (include != nullptr)
    fIncludes.AddItem(include);
}

void ClassGenerator::addInclude(const char* fileName, bool system, bool header) {
  // fIncludes gets the raw pointer while the vector keeps ownership. When the vector grows it
  // moves the unique_ptrs, not the generators, so pointers already in fIncludes stay valid.
  fOwnedIncludes.push_back(std::make_unique<IncludeGenerator>(fileName, system, header));
  addInclude(fOwnedIncludes.back().get());
}

void ClassGenerator::addMethod(MethodGenerator* method) {
  if (method != nullptr)
    fMethods.AddItem(method);
}

void ClassGenerator::addVariable(VariableGenerator* variable) {
  if (variable != nullptr)
    fVariables.AddItem(variable);
}

status_t ClassGenerator::writeFiles(BDirectory& directory) const {
  // Both files are attempted even if the first fails; when both fail, the error of the
  // implementation file is returned.
  const status_t cppStatus = writeCPPFile(directory);
  const status_t hStatus = writeHFile(directory);
  return cppStatus != B_OK ? cppStatus : hStatus;
}

// The class name becomes a file name in the directory, so a name holding a '/' would
// reach into other directories; such a name makes the creation fail.
status_t ClassGenerator::createFile(BDirectory& directory, const BString& name,
                                    BFile& file) const {
  if (std::strchr(name.String(), '/') != nullptr)
    return B_BAD_VALUE;
  // The false lets an existing file of that name be replaced instead of making the call fail.
  return directory.CreateFile(name.String(), &file, false);
}

// A class named MyList gives "mylist.h" and then "mylist_h". Names that differ only in case get
// the same guard, so the second of two such headers would be skipped when both are included.
BString ClassGenerator::guard() const {
  BString guard(getHeaderFilename());
  guard.ToLower();
  guard.ReplaceAll('.', '_');
  return guard;
}

status_t ClassGenerator::writeCPPFile(BDirectory& directory) const {
  BString fileName(fClassName);
  fileName += ".cpp";
  BFile file;
  status_t status = createFile(directory, fileName, file);

  writeTracked(file, "// file : ", status);
  writeTracked(file, fileName, status);
  // The class's own header comes before the added includes, so the generated header has to compile
  // without help from them.
  writeTracked(file, "\n\n#include \"", status);
  writeTracked(file, fClassName, status);
  writeTracked(file, ".h\"\n", status);
  writeTracked(file, "\n// includes\n", status);
  for (int32 i = 0; i < fIncludes.CountItems(); i++)
    keepFirstError(status, itemAt<IncludeGenerator>(fIncludes, i)->writeCPPFile(file));
  for (int32 i = 0; i < fMethods.CountItems(); i++)
    keepFirstError(status, itemAt<MethodGenerator>(fMethods, i)->writeCPPFile(file));
  return status;
}

status_t ClassGenerator::writeHFile(BDirectory& directory) const {
  const BString fileName(getHeaderFilename());
  const BString classGuard(guard());
  BFile file;
  status_t status = createFile(directory, fileName, file);

  writeTracked(file, "// file : ", status);
  writeTracked(file, fileName, status);
  writeTracked(file, "\n\n#ifndef ", status);
  writeTracked(file, classGuard, status);
  writeTracked(file, "\n#define ", status);
  writeTracked(file, classGuard, status);
  writeTracked(file, "\n\n", status);
  writeTracked(file, "// includes\n", status);
  for (int32 i = 0; i < fIncludes.CountItems(); i++)
    keepFirstError(status, itemAt<IncludeGenerator>(fIncludes, i)->writeHFile(file));

  writeTracked(file, "\n// class definition\nclass ", status);
  writeTracked(file, fClassName, status);
  // Without a superclass the line ends after the class name; the base is always inherited
  // publicly.
  if (isSubclass()) {
    writeTracked(file, " : public ", status);
    writeTracked(file, fSuperClassName, status);
  }
  writeTracked(file, "\n{\n", status);

  // Three passes each over methods and variables, one per access label.
  static constexpr const char* kLabels[] = {"public:\n", "protected:\n", "private:\n"};
  // The index selects both the label and the entry of inSection, so the two arrays must keep the
  // order public, protected, private. A label is written even if its section stays empty.
  for (int visibility = 0; visibility < 3; visibility++) {
    writeTracked(file, kLabels[visibility], status);
    for (int32 i = 0; i < fMethods.CountItems(); i++) {
      const MethodGenerator* method = itemAt<MethodGenerator>(fMethods, i);
      const bool inSection[] = {method->isPublic(), method->isProtected(), method->isPrivate()};
      if (inSection[visibility])
        keepFirstError(status, method->writeHFile(file));
    }
  }
  // Variables follow after all methods, so each label appears twice in the class, six in total.
  for (int visibility = 0; visibility < 3; visibility++) {
    writeTracked(file, kLabels[visibility], status);
    for (int32 i = 0; i < fVariables.CountItems(); i++) {
      const VariableGenerator* variable = itemAt<VariableGenerator>(fVariables, i);
      const bool inSection[] = {variable->isPublic(), variable->isProtected(),
                                variable->isPrivate()};
      if (inSection[visibility])
        keepFirstError(status, variable->writeHFile(file));
    }
  }

  writeTracked(file, "};\n\n", status);
  writeTracked(file, "#endif // ", status);
  writeTracked(file, classGuard, status);
  return status;
}
