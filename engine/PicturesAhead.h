#ifndef TROVIX_PICTURES_AHEAD_H
#define TROVIX_PICTURES_AHEAD_H

#include <thread>
#include <vector>

class DemoProject;

// The picture files of the events that a rendering run over from .. to prepares,
// decoded on threads of their own while the run is prepared (initializeForRendering),
// each file once, so that a document's pictures decode at once instead of one after the
// other; the configurations' startRendering then take them. Add-ons that read picture
// files (Draw bitmap) export decodePictureAhead and forgetPicturesAhead. Made before
// initializeForRendering; when it goes, after it, the threads are joined and what no
// configuration took is dropped.
class PicturesAhead {
public:
  PicturesAhead(const DemoProject& document, double from, double to);
  ~PicturesAhead();
  PicturesAhead(const PicturesAhead&) = delete;
  PicturesAhead& operator=(const PicturesAhead&) = delete;

private:
  std::vector<std::thread> threads;
  std::vector<void (*)()> forget; // of each add-on that decoded ahead
};

#endif
