#ifndef TROVIX_CLASS_EMITTER_INCLUDE_GENERATOR_H
#define TROVIX_CLASS_EMITTER_INCLUDE_GENERATOR_H

#include "TextGenerator.h"

class ClassGenerator;

// One include line, written either into the header file or into the implementation file.
class IncludeGenerator : public TextGenerator {
public:
  // system: the name goes between angle brackets, else between double quotation marks.
  // header: the line goes into the header file, else into the implementation file.
  IncludeGenerator(const char* fileName, bool system, bool header);
  // Includes the header file of the given class.
  IncludeGenerator(const ClassGenerator& includedClass, bool system, bool header);

  char openSign() const;
  char closeSign() const;

  // Write "#include ", the marks around the file name and a line feed.
  // The results are B_OK or the error of the first write that failed.
  status_t write(BFile& file) const;
  status_t writeHFile(BFile& file) const;   // only when the header flag is set
  status_t writeCPPFile(BFile& file) const; // only when the header flag is not set

private:
  BString fFileName;
  bool fSystem;
  bool fHeader;
};

#endif
