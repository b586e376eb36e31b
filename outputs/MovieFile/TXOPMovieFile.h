#ifndef TROVIX_TXOP_MOVIE_FILE_H
#define TROVIX_TXOP_MOVIE_FILE_H

#include "MovieWriter.h"
#include "TrovixBandOutput.h"
#include "TrovixOutputAddOn.h"

#include <string>

// Writes the frames to a movie file of any size, in the format that the file name's
// extension names (MovieWriter.h), with the soundtrack cut to the frames. outputThis
// takes frames of colours; a host that can convert bands of rows on its threads hands
// pictures over through TrovixBandOutput instead. open, outputThis and close answer
// false on failure, and failureText() says why.
class TXOPMovieFile : public TrovixOutputAddOn, public TrovixBandOutput {
public:
  const char* getName() const override;
  const char* getVersion() const override;
  const char* getDescription() const override;
  const char* getDeveloper() const override;
  const char* getCopyright() const override;
  TrovixAddOnConfiguration* newConfigurationInstance() override;
  bool open() override;
  bool outputThis(VisualLayer* frame) override;
  bool close() override;
  double getFramesPerSecond() const override;
  int getWidth() const override;
  int getHeight() const override;
  virtual ~TXOPMovieFile();

  void* newPicture() override;
  void convertRows(void* picture, const unsigned char* rgb, int firstRow, int rowCount) override;
  bool writePicture(void* picture) override;
  int failure() const override;
  const char* failureText() const override;
  const char* description() const override;
  bool encodesOnThreadsOfItsOwn() const override { return movie.encodes(); }

private:
  bool failed();

  MovieWriter movie;
  std::string why;
  std::string made;
  int failureKind = kNoFailure;
};

#endif
