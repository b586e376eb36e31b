/*
 * Writes pictures one at a time to the video track of a media file. CreateFile prepares file and
 * track, the first WriteFrame commits the header before its picture, and CloseFile finishes the
 * file; isOpen and headerWritten record how far this sequence has come. A failed CreateFile drops
 * the file again, so later frames are refused.
 */
#include "BitmapMovie.h"

#include "Bitmap.h"

BitmapMovie::BitmapMovie(float width, float height, color_space space)
  : width(width), height(height), colorSpace(space)
{
}

BitmapMovie::~BitmapMovie()
{
  if (file != nullptr && isOpen)
    CloseFile();
}

status_t BitmapMovie::CreateFile(const entry_ref& ref, const media_file_format& fileFormat,
                                 const media_format& videoFormat, const media_codec_info& codec,
                                 float quality)
{
  if (file != nullptr) { // a second file replaces the first, which is finished first
    CloseFile();
    file.reset();
    // The track belonged to the file just destroyed, so the pointer must not outlive it.
    track = nullptr;
  }
  file = std::make_unique<BMediaFile>(&ref, &fileFormat, 0);
  status_t status = file->InitCheck();
  if (status == B_OK) {
    isOpen = true;
    headerWritten = false;
    media_format format = videoFormat; // the platform may complete it
    track = file->CreateTrack(&format, &codec);
    if (track == nullptr)
      status = B_ERROR;
  }
  if (status != B_OK) {
    isOpen = false;
    headerWritten = false;
    track = nullptr;
    file.reset();
    return status;
  }
  if (quality >= 0.0f)
    track->SetQuality(quality);
  return B_OK;
}

status_t BitmapMovie::WriteFrame(BBitmap* bitmap, bool keyFrame)
{
  if (bitmap == nullptr)
    return B_BAD_VALUE;
  if (!isOpen || file == nullptr)
    return B_NO_INIT;
  const BRect bounds = bitmap->Bounds();
  // A BRect includes both edges: a picture 320 pixels wide has bounds 0 to 319 and a Width() of
  // 319.
  if (bounds.Width() != width - 1 || bounds.Height() != height - 1 ||
      bitmap->ColorSpace() != colorSpace)
    return B_MISMATCHED_VALUES;
  if (!headerWritten) {
    const status_t status = file->CommitHeader();
    if (status != B_OK)
      return status;
    // Set only after success, so the next frame tries a failed commit again.
    headerWritten = true;
  }
  return track->WriteFrames(bitmap->Bits(), 1, keyFrame ? static_cast<int32>(B_MEDIA_KEY_FRAME) : 0);
}

status_t BitmapMovie::CloseFile()
{
  if (!isOpen || file == nullptr)
    return B_OK;
  // Cleared before the result is known, so a later call or the destructor does not close the file
  // twice.
  isOpen = false;
  return file->CloseFile();
}
