#ifndef TROVIX_BAND_OUTPUT_H
#define TROVIX_BAND_OUTPUT_H

class TrovixOutputAddOn;

// What an output add-on may offer beside outputThis: frames in a picture format of its
// own, converted from 8-bit RGB rows band by band on the host's render threads, and its
// failures explained. A host finds it through the add-on file's exported C function
//   TrovixBandOutput* getBandOutput(TrovixOutputAddOn* addOn)
// (TrovixBandOutputEntry), given an object that file's getInstance made.
class TrovixBandOutput {
public:
  enum Failure {
    kNoFailure = 0,
    kBadSettings = 1, // the configuration cannot be written (format, codec, size, sound)
    kWriteFailed = 2, // the output cannot be written (disk full, encoder failure)
  };

  // After open(): a picture for the next frame, owned by the add-on; null after a failure.
  virtual void* newPicture() = 0;
  // Rows firstRow to firstRow + rowCount - 1 of a picture from their RGB bytes (three a
  // pixel, the rows one after the other). Called on several threads at once for bands
  // of the same or of different pictures; a band begins at an even row and holds at
  // least four rows, unless it is the whole frame.
  virtual void convertRows(void* picture, const unsigned char* rgb, int firstRow, int rowCount) = 0;
  // Hands a converted picture over in place of outputThis, in frame order; the add-on
  // takes it back whatever the answer. False on failure.
  virtual bool writePicture(void* picture) = 0;

  // Why the last open, outputThis, writePicture or close answered false: a Failure, and
  // one line (valid until the next call on the add-on).
  virtual int failure() const = 0;
  virtual const char* failureText() const = 0;
  // What open made, for people: "MP4, H.264 (libx264) yuv420p, AAC 48000 Hz stereo".
  virtual const char* description() const = 0;
  // After open(): whether the pictures are compressed on threads of the add-on's own,
  // which then share the processor with the render threads. The host lets them go first.
  virtual bool encodesOnThreadsOfItsOwn() const { return false; }

protected:
  ~TrovixBandOutput() = default;
};

extern "C" typedef TrovixBandOutput* (*TrovixBandOutputEntry)(TrovixOutputAddOn* addOn);

#endif
