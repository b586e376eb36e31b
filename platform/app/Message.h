#ifndef TROVIX_PLATFORM_MESSAGE_H
#define TROVIX_PLATFORM_MESSAGE_H

#include "SupportDefs.h"

#include <memory>
#include <string>
#include <vector>

class BDataIO;

// A container of named, typed fields; one name may hold several values of its type.
// Fields keep the order in which they were first added.
class BMessage {
public:
  uint32 what;

  BMessage();
  explicit BMessage(uint32 what);
  BMessage(const BMessage& other);
  BMessage& operator=(const BMessage& other);
  virtual ~BMessage();

  // Adding appends a value; the field is created when the name is new. Adding a value
  // of another type under an existing name fails with B_BAD_TYPE.
  status_t AddString(const char* name, const char* value);
  status_t AddDouble(const char* name, double value);
  status_t AddFloat(const char* name, float value);
  status_t AddInt16(const char* name, int16 value);
  status_t AddInt32(const char* name, int32 value);
  status_t AddInt64(const char* name, int64 value);
  status_t AddBool(const char* name, bool value);
  status_t AddMessage(const char* name, const BMessage* message); // stores a copy
  status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes,
                   bool isFixedSize = true, int32 count = 1);

  // Value-returning finders: the value at index, or null / 0 / false when absent.
  const char* FindString(const char* name, int32 index = 0) const;
  double FindDouble(const char* name, int32 index = 0) const;
  float FindFloat(const char* name, int32 index = 0) const;
  int16 FindInt16(const char* name, int32 index = 0) const;
  int32 FindInt32(const char* name, int32 index = 0) const;
  int64 FindInt64(const char* name, int32 index = 0) const;
  bool FindBool(const char* name, int32 index = 0) const;

  // Status-returning finders: B_NAME_NOT_FOUND, B_BAD_TYPE or B_BAD_INDEX on failure,
  // and then `out` is left unchanged.
  status_t FindString(const char* name, int32 index, const char** out) const;
  status_t FindString(const char* name, const char** out) const;
  status_t FindDouble(const char* name, int32 index, double* out) const;
  status_t FindInt32(const char* name, int32 index, int32* out) const;
  status_t FindMessage(const char* name, BMessage* out) const; // copy into *out
  status_t FindMessage(const char* name, int32 index, BMessage* out) const;
  // Data stays owned by the message; type B_ANY_TYPE matches any field. Strings come with
  // their terminating zero (numBytes counts it); message fields answer B_BAD_TYPE (use
  // FindMessage).
  status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes) const;
  status_t FindData(const char* name, type_code type, int32 index, const void** data,
                    ssize_t* numBytes) const;

  // Replace the value at index (0 by default) of an existing field of that type.
  // A missing field is not created (B_NAME_NOT_FOUND).
  status_t ReplaceString(const char* name, const char* value);
  status_t ReplaceString(const char* name, int32 index, const char* value);
  status_t ReplaceDouble(const char* name, double value);
  status_t ReplaceDouble(const char* name, int32 index, double value);
  status_t ReplaceFloat(const char* name, float value);
  status_t ReplaceInt16(const char* name, int16 value);
  status_t ReplaceInt32(const char* name, int32 value);
  status_t ReplaceInt32(const char* name, int32 index, int32 value);
  status_t ReplaceInt64(const char* name, int64 value);
  status_t ReplaceBool(const char* name, bool value);
  status_t ReplaceMessage(const char* name, const BMessage* message);
  status_t ReplaceMessage(const char* name, int32 index, const BMessage* message);
  status_t ReplaceData(const char* name, type_code type, const void* data, ssize_t numBytes);

  // Field enumeration. CountNames(B_ANY_TYPE) counts every field.
  int32 CountNames(type_code type) const;
  bool IsEmpty() const;
  // The index-th field of `type` (B_ANY_TYPE: of any type), in first-added order.
  // The name is owned by the message.
  status_t GetInfo(type_code type, int32 index, char** name, type_code* typeFound,
                   int32* countFound = nullptr) const;
  status_t GetInfo(type_code type, int32 index, const char** name, type_code* typeFound,
                   int32* countFound = nullptr) const;
  status_t GetInfo(const char* name, type_code* typeFound, int32* countFound = nullptr) const;
  bool HasField(const char* name, type_code type = B_ANY_TYPE) const;

  status_t RemoveName(const char* name);
  status_t RemoveData(const char* name, int32 index = 0);
  status_t MakeEmpty(); // removes every field; `what` stays

  // Flattened form: see docs/message-format.md. Unflatten replaces the content; on
  // failure the message is left empty (what = 0, no fields).
  ssize_t FlattenedSize() const;
  status_t Flatten(BDataIO* stream, ssize_t* size = nullptr) const;
  status_t Flatten(char* buffer, ssize_t size) const;
  status_t Unflatten(BDataIO* stream);
  status_t Unflatten(const char* buffer, ssize_t size);

  // Exact equality of what, field order, names, types and values.
  bool operator==(const BMessage& other) const;

  // Writes a readable listing of the fields to stdout (for debugging).
  void PrintToStream() const;

  // A number that stands for the fields as they are now. Every operation that may change
  // the fields (adding, replacing, removing, assigning, unflattening) gives the message a
  // new one, and no two messages ever get the same number: equal stamps mean the same
  // message with the same fields. Caches of values read from a message key on it.
  uint64 FieldsStamp() const { return fStamp; }

  struct Field;

private:
  friend struct BMessageCodec; // the flattened form, in Message.cpp

  Field* findField(const char* name);
  const Field* findField(const char* name) const;
  template <typename T>
  status_t addValue(const char* name, type_code type, const T& value);

  void fieldsChanged();

  std::vector<std::unique_ptr<Field>> fFields;
  uint64 fStamp = newStamp();

  static uint64 newStamp();
};

#endif
