/*
 * Saves and loads a document as one flattened message, leaving its content to the message forms
 * that subclasses override.
 */
#include "Document.h"

#include "DataIO.h"
#include "Message.h"

bool Document::writeTo(BMessage*) { return true; }
bool Document::readFrom(BMessage*) { return true; }
const char* Document::getDefaultExtension() const { return ""; }
Document::~Document() = default;

bool Document::writeTo(BPositionIO* stream)
{
  BMessage message(0);
  // A refusal here leaves the stream untouched.
  if (!writeTo(&message))
    return false;
  return message.Flatten(stream) == B_OK;
}

bool Document::readFrom(BPositionIO* stream)
{
  BMessage message(0);
  if (message.Unflatten(stream) != B_OK)
    return false;
  return readFrom(&message);
}
