#ifndef TROVIX_CLASS_EMITTER_METHOD_GENERATOR_H
#define TROVIX_CLASS_EMITTER_METHOD_GENERATOR_H

#include "TextGenerator.h"

class ClassGenerator;

// One method of a generated class: its declaration in the header file and, unless it is
// inline, its definition in the implementation file.
class MethodGenerator : public TextGenerator {
public:
  // methodClass: the class whose name qualifies the definition (not owned).
  // method: the declaration as written in the class, e.g. "int getX(int a) const" or
  //   "Shape(const char* name)"; the result text before the name is split off.
  // visibility: 0 public, 1 protected, 2 private; any other value is declared in no section.
  MethodGenerator(ClassGenerator* methodClass, const char* method, int visibility,
                  bool isVirtual, bool isStatic, bool isInline);

  void setVisibility(int visibility);
  bool isPublic() const;
  bool isProtected() const;
  bool isPrivate() const;

  // The body is the text between the method's braces.
  void addLine(const BString& line); // appends the line and a line feed
  void addString(const BString& text); // appends the text unchanged

  // Keywords before the declaration in the class: "static", then "virtual" or "inline".
  BString getType() const;
  // Keyword before the definition in the implementation file: always empty, since C++
  // allows neither "static" nor "virtual" there.
  BString getTypeForCFile() const;
  // The declaration split in two: the result text ("int", "const char*", empty for a
  // constructor or destructor) and the name with its parameters and qualifiers.
  BString getResult() const;
  BString getMethod() const;

  // Both return B_OK or the error of the first write that failed.
  status_t writeHFile(BFile& file) const;
  status_t writeCPPFile(BFile& file) const;

private:
  int32 fVisibility;
  ClassGenerator* fClass;
  BString fMethodText;
  BString fBody;
  bool fVirtual;
  bool fStatic;
  bool fInline;
};

#endif
