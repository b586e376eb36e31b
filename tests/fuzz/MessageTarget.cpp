#include "FuzzTargets.h"

#include "DataIO.h"
#include "Message.h"

#include <vector>

namespace {

std::vector<char> flatten(const BMessage& message)
{
  const ssize_t size = message.FlattenedSize();
  if (size < 0)
    return {};
  std::vector<char> bytes(static_cast<size_t>(size));
  if (message.Flatten(bytes.data(), size) != B_OK)
    return {};
  return bytes;
}

} // namespace

std::string fuzzMessage(const uint8_t* data, size_t size)
{
  const char* bytes = reinterpret_cast<const char*>(data);
  BMessage message;
  const status_t status = message.Unflatten(bytes, static_cast<ssize_t>(size));

  // The stream reader agrees with the buffer reader.
  BMemoryIO stream(data, size);
  BMessage streamed;
  const status_t streamStatus = streamed.Unflatten(&stream);
  if ((status == B_OK) != (streamStatus == B_OK))
    return "Unflatten from a buffer and from a stream disagree on success";

  if (status != B_OK) {
    if (message.what != 0 || !message.IsEmpty() || streamed.what != 0 || !streamed.IsEmpty())
      return "a failed Unflatten left content in the message";
    return "";
  }
  if (!(streamed == message))
    return "Unflatten from a stream gives another message than from a buffer";

  // What was read is written back and reads as the same message, byte for byte.
  const std::vector<char> written = flatten(message);
  if (written.empty())
    return "an unflattened message cannot be flattened";
  BMessage again;
  if (again.Unflatten(written.data(), static_cast<ssize_t>(written.size())) != B_OK)
    return "Flatten wrote bytes that Unflatten rejects";
  if (!(again == message))
    return "Unflatten of Flatten gives another message";
  if (flatten(again) != written)
    return "Flatten of the same message gives other bytes";

  // Reading and copying every field is safe: a copy equals the original.
  BMessage copy(message);
  if (!(copy == message))
    return "a copy of an unflattened message differs from it";
  return "";
}
