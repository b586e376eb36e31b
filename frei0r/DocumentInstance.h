#ifndef TROVIX_FREI0R_DOCUMENT_INSTANCE_H
#define TROVIX_FREI0R_DOCUMENT_INSTANCE_H

#include <cstdint>
#include <memory>
#include <string>

class DemoProject;

// One instance of the document plug-in: a Trovix document or JSON scene of its own,
// loaded when its "document" parameter names it, shown at the host's time.
class DocumentInstance {
public:
  DocumentInstance(int width, int height, double ticksPerSecond);
  ~DocumentInstance();
  DocumentInstance(const DocumentInstance&) = delete;
  DocumentInstance& operator=(const DocumentInstance&) = delete;

  void setPath(const char* path);
  const char* getPath() const { return path.c_str(); }

  // The document's frame at the host's time; the placeholder frame while no document is
  // given or the one given cannot be read.
  void update(double time, uint8_t* out);

private:
  void load();
  void release();

  const int width;
  const int height;
  const double ticksPerSecond;
  std::string path;
  std::unique_ptr<DemoProject> document;
  bool changed = true;
};

#endif
