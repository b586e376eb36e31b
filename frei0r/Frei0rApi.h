#ifndef TROVIX_FREI0R_API_H
#define TROVIX_FREI0R_API_H

// Debian's frei0r-plugins-dev header, which declares the entry points without C linkage.
extern "C" {
#include <frei0r.h>
}

#endif
