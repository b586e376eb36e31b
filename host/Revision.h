#ifndef TROVIX_REVISION_H
#define TROVIX_REVISION_H

// The revision of the sources trovix was built from, as --version shows it: "git
// 188c481d3a2f", "git 188c481d3a2f-dirty" or "revision unknown" (cmake/TrovixRevision.cmake).
extern const char* const kTrovixRevision;

#endif
