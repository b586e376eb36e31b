#ifndef TROVIX_CLASS_EMITTER_VARIABLE_GENERATOR_H
#define TROVIX_CLASS_EMITTER_VARIABLE_GENERATOR_H

#include "TextGenerator.h"

// One member variable of a generated class.
class VariableGenerator : public TextGenerator {
public:
  // declaration: the member declaration without its semicolon, e.g. "int32 fCount".
  // visibility: 0 public, 1 protected, 2 private; any other value is written in no section.
  VariableGenerator(const char* declaration, int visibility);

  void setVisibility(int visibility);
  bool isPublic() const;
  bool isProtected() const;
  bool isPrivate() const;

  // Writes a tab, the declaration, ";" and a line feed. B_OK or the first write error.
  status_t writeHFile(BFile& file) const;

private:
  int32 fVisibility;
  BString fDeclaration;
};

#endif
