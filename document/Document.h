#ifndef TROVIX_DOCUMENT_H
#define TROVIX_DOCUMENT_H

#include "SupportDefs.h"

class BMessage;
class BPositionIO;

// Base of every persistable object of the document library.
class Document {
public:
  Document() = default;

  // Fill or read a message; the base versions store and read nothing.
  virtual bool writeTo(BMessage* message);
  virtual bool readFrom(BMessage* message);
  virtual const char* getDefaultExtension() const;
  virtual ~Document();

  // One flattened message per stream. writeTo reports whether the whole message was
  // written; readFrom reports false (and changes nothing) when the stream holds no
  // valid message or the message is not a valid document.
  bool writeTo(BPositionIO* stream);
  bool readFrom(BPositionIO* stream);

private:
  int32 flags = 0; // reserved
};

#endif
