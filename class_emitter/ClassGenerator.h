#ifndef TROVIX_CLASS_EMITTER_CLASS_GENERATOR_H
#define TROVIX_CLASS_EMITTER_CLASS_GENERATOR_H

#include "Directory.h"
#include "List.h"
#include "TextGenerator.h"

#include <memory>
#include <vector>

class IncludeGenerator;
class MethodGenerator;
class VariableGenerator;

// Describes one C++ class and writes it as <name>.h and <name>.cpp into a directory.
// The generators handed over by pointer stay the caller's and must outlive the writing;
// only the include generators made by addInclude(const char*, bool, bool) are owned.
class ClassGenerator : public TextGenerator {
public:
  ClassGenerator();
  ClassGenerator(const BString& className, const BString& superClassName);
  ~ClassGenerator();

  ClassGenerator(const ClassGenerator&) = delete;
  ClassGenerator& operator=(const ClassGenerator&) = delete;

  void setClassName(const BString& name);
  void setSuperClassName(const BString& name);
  const BString& getClassName() const;
  const BString& getSuperClassName() const;
  bool isSubclass() const; // the superclass name is not empty
  BString getHeaderFilename() const; // the class name followed by ".h"

  // Each appends to its list; items are written in the order they were added.
  void addInclude(IncludeGenerator* include);
  void addInclude(const char* fileName, bool system, bool header);
  void addMethod(MethodGenerator* method);
  void addVariable(VariableGenerator* variable);

  // Each file replaces one of the same name in the directory. The results are B_OK or
  // the error of the first file creation or write that failed; after a failure the
  // remaining steps are still taken. writeFiles writes the implementation file, then
  // the header file.
  status_t writeFiles(BDirectory& directory) const;
  status_t writeCPPFile(BDirectory& directory) const;
  status_t writeHFile(BDirectory& directory) const;

private:
  status_t createFile(BDirectory& directory, const BString& name, BFile& file) const;
  BString guard() const;

  BString fClassName;
  BString fSuperClassName;
  BList fVariables;
  BList fMethods;
  BList fIncludes;
  std::vector<std::unique_ptr<IncludeGenerator>> fOwnedIncludes;
};

#endif
