#ifndef TROVIX_MOVIE_RENDER_H
#define TROVIX_MOVIE_RENDER_H

#include "FrameRange.h"
#include "FrameSink.h"
#include "Soundtrack.h"
#include "TextParse.h"

#include <functional>
#include <optional>
#include <string>

class DemoProject;
class OutputAddOnSink;

// The pieces of a render into an output add-on that every front end takes the same way,
// so that a movie is the same whoever asks for it (`trovix render`, the studio).

// "mp4" for "dir/show.MP4", the format a file's name gives; "" for a name without one.
std::string fileExtension(const std::string& file);

// The frame size of an output add-on: its WIDTH and HEIGHT, or the PREFER that gives that
// size. Throws HostError (bad input) naming `option` ("--size") when it has neither, or no
// PREFER of that size.
void chooseOutputSize(OutputAddOnSink& sink, FrameSize size, const std::string& option, const std::string& text);

// The sound of a movie: the part of `sound` that the frames of `range` of the span
// beginning at `from` carry. Nothing for an output without sound (an error when the sound
// was asked for by name, `named`), and none of the document's sound in a pipe of pictures
// (y4m). Throws HostError when the document's soundtrack is no regular file.
void setMovieSoundtrack(OutputAddOnSink& sink, const Soundtrack& sound, const std::string& documentPath, bool named,
                        double from, FrameRange range);

// Renders the frames `range` of the span from..to in `format` (the sink's) into the sink, on
// `jobs` threads, the document prepared for the whole span (as a render of every frame
// is, so that a part of the span is the same frame for frame); the pictures that cannot
// be read are named on standard error. `stop` is asked between frames and, through
// `rowsStop`, between rows; `progress` is told the frames done. Throws HostError.
void renderSpan(DemoProject& document, const std::string& documentPath, double from, double to, FrameRange range,
                const FrameFormat& format, FrameSink& sink, int jobs, const std::function<bool()>& stop, bool (*rowsStop)(),
                const std::function<void(int64_t done)>& progress);

// A movie as `trovix render FILE --output movie -o MOVIE --size WxH --fps F --quality Q
// --from S --to S` writes it, with the document's soundtrack (or `sound` as the command's
// options give it).
struct MovieRequest {
  std::string file;             // the movie; its format by the name's extension
  int width = 640;
  int height = 480;
  std::string fps = "25";       // as typed
  std::string quality;          // 0 to 100, as typed; "" keeps the default
  double from = 0;
  std::optional<double> to;     // else the document's end
  int jobs = 1;
  SoundtrackOptions sound;
};
// Throws HostError (bad input) for settings `render` refuses, and for a failure of the
// render; an interrupted or failed render leaves the file as it was (see OutputAddOnSink).
// Answers the frames rendered.
int64_t renderMovie(DemoProject& document, const std::string& documentPath, const MovieRequest& settings,
                    const std::function<bool()>& stop, bool (*rowsStop)(),
                    const std::function<void(int64_t done, int64_t total)>& progress);

#endif
